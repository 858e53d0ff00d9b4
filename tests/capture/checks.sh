# Counted checks for the capture's shell tests: source it, check, then end
# with `report`, whose status is the test's.
passed=0 failed=0
ok() { passed=$((passed + 1)); }
bad() { failed=$((failed + 1)); echo "FAIL: $*"; }
expect() { if [ "$2" = "$3" ]; then ok; else bad "$1: expected '$3', got '$2'"; fi; }
# The exit status of the command just before, with the reason it wrote to
# ERRFILE: `exited WHAT STATUS ERRFILE`. The status is read on entry, before
# any command substitution can replace it.
exited() {
  local rc=$?
  expect "$1: exit code ($(cat "$3" 2>/dev/null))" "$rc" "$2"
}
report() {
  echo "$passed passed, $failed failed"
  [ "$failed" -eq 0 ]
}
