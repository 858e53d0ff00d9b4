#!/usr/bin/env bash
# Leaves out of an unpacked FFTW source the generated codelets that no plan
# for the show's one transform can use: the analysis plans a forward real
# transform of one length, so only forward codelets whose size divides that
# length stay. The others become empty files and leave the planner's lists,
# which cuts most of FFTW's compile; a plan for any other transform still
# works, through FFTW's generic solvers. The kept codelets are the ones the
# full library plans with, so the plan and its arithmetic are unchanged.
#   fftw_trim.sh SOURCE_DIR LENGTH
set -euo pipefail
src=$1 length=$2

backward() {  # dir kind
  case $1 in rdft/scalar/r2cb) return 0 ;; esac
  case $2 in *bv | *buv | hc2cb*) return 0 ;; esac
  return 1
}

kept=0 dropped=0
for dir in dft/scalar/codelets dft/simd/common rdft/scalar/r2cf rdft/scalar/r2cb rdft/simd/common; do
  drop=()
  for f in "$src/$dir"/*_[0-9]*.c; do
    name=$(basename "$f" .c)
    kind=${name%_*} size=${name##*_}
    if ! backward "$dir" "$kind" && [ $((length % size)) -eq 0 ]; then
      kept=$((kept + 1))
      continue
    fi
    echo "/* left out by fftw_trim.sh */" >"$f"
    drop+=("$name")
    dropped=$((dropped + 1))
  done
  [ ${#drop[@]} -eq 0 ] && continue
  # Each codelet is named in its list twice: declared, and in the table.
  pattern=$(printf '%s\\|' "${drop[@]}")
  sed -i "/codelet_\(${pattern%\\|}\))/d" "$src/$dir/codlist.c"
done
echo "fftw_trim: kept $kept codelets for length $length, left out $dropped"
