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

# Ends with 77 and the reason when this machine cannot run the build's programs.
require_wine() {
    command -v wine >/dev/null || skip "wine is not installed (deps/win.txt)"
    if [ "$wine_arch" = win64 ]; then
        [ -x /usr/lib/wine/wine64 ] || skip "wine64 is not installed (deps/win.txt)"
    else
        # wine32's loader is a 32-bit program: the kernel must be able to run it.
        /lib/ld-linux.so.2 --version >/dev/null 2>&1 ||
            skip "this machine cannot run 32-bit x86 programs ($(/lib/ld-linux.so.2 --version 2>&1 | head -n1 | sed 's/^.*: //'))"
        # Under wine64 alone a 32-bit program fails to start and still exits 0.
        [ -x /usr/lib/wine/wine ] ||
            skip "wine32 (i386) is not installed; scripts/win32.sh installs it"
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
            timeout 600 wineboot -i >"$build_dir/wineboot.log" 2>&1 || { echo "wineboot failed"; exit 1; }
            timeout 60 wine reg add 'HKCU\Software\Wine\Drivers' /v Audio /d '' /f >/dev/null 2>&1
            timeout 120 wineserver -w
            touch "$WINEPREFIX/.kx52-ready"
        fi
    ) 9>"$build_dir/wineprefix.lock" || exit 1
}

# Ends this prefix's wine server (and so every program still running in it).
end_wine() { timeout 30 wineserver -k 2>/dev/null || true; }
