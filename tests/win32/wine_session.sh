# Sourced by the Windows tests: Wine in a private prefix under the build
# folder (KX52_WIN32_BUILD), of the build's own architecture (KX52_WINEARCH,
# win32 or win64), with no sound drivers, so that no test depends on the
# machine's audio. The prefix is made fresh once per test run (wine_prefix.sh,
# a ctest fixture) and then shared, the first start of a prefix being slow.
# Where the machine cannot run the build, the tests end with 77 (skipped)
# and say why.
set -u
build_dir=${KX52_WIN32_BUILD:?}
wine_arch=${KX52_WINEARCH:?}
source "$(dirname "${BASH_SOURCE[0]}")/../../scripts/i386.sh"

# Ends with 77 and the reason when this machine cannot run the build's
# programs. Sets $wine, the loader for the build's word size (the 32-bit one
# is never used for 64-bit programs: slower, and emulated on some machines),
# and for the 32-bit build $i386_way: how 32-bit programs run here.
require_wine() {
    wine=$(kx52_wine_loader "$wine_arch")
    if [ "$wine_arch" = win64 ]; then
        [ -x "$wine" ] || skip "wine64 is not installed (deps/win.txt)"
    else
        # Under wine64 alone a 32-bit program fails to start and still exits 0.
        [ -x "$wine" ] || skip "wine32 (i386) is not installed; ./test.sh installs it (scripts/i386_setup.sh)"
    fi
    # With wine32 installed, Wine starts 32-bit helpers in 64-bit prefixes
    # too: the emulator's registration, lost at every reboot, comes first.
    kx52_i386_register || true
    if [ "$wine_arch" = win32 ]; then
        i386_way=$(kx52_i386_way)
        case $i386_way in
        native | emulated) echo "32-bit programs run $i386_way here" ;;
        *) skip "${i386_way#none: }" ;;
        esac
    fi
    export WINEPREFIX=$build_dir/wineprefix WINEARCH=$wine_arch WINEDEBUG=-all
    export WINEDLLOVERRIDES="mscoree,mshtml="  # no prompts to install .NET or Gecko
}

skip() {
    echo "SKIP: $*"
    exit 77
}

# Makes the prefix if this run has none yet; "fresh" makes it anew.
make_prefix() {
    (
        flock 9
        if [ "${1:-}" = fresh ] || [ ! -f "$WINEPREFIX/.kx52-ready" ]; then
            rm -rf "$WINEPREFIX"
            timeout 600 "$wine" wineboot.exe -i >"$build_dir/wineboot.log" 2>&1 || { echo "wineboot failed"; exit 1; }
            timeout 60 "$wine" reg add 'HKCU\Software\Wine\Drivers' /v Audio /d '' /f >/dev/null 2>&1
            timeout 120 wineserver -w
            touch "$WINEPREFIX/.kx52-ready"
        fi
    ) 9>"$build_dir/wineprefix.lock" || exit 1
}

# Ends this prefix's wine server (and so every program still running in it).
end_wine() { timeout 30 wineserver -k 2>/dev/null || true; }
