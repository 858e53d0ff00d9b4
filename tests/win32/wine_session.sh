# Sourced by the Windows tests: Wine in a private prefix under the build
# folder, made once (the first start of a prefix is slow) with no sound
# drivers, so that no test depends on the machine's audio. Tests end with 77
# (skipped) on a machine that cannot run 32-bit x86 programs at all, where
# Wine cannot start; they say so.
set -u
build_dir=${KX52_WIN32_BUILD:?}

require_wine() {
    if ! command -v wine >/dev/null; then
        echo "SKIP: wine is not installed (deps/optional/win32.txt)"
        exit 77
    fi
    # wine32's loader is a 32-bit program: the kernel must be able to run it.
    if ! /lib/ld-linux.so.2 --version >/dev/null 2>&1; then
        echo "SKIP: this machine cannot run 32-bit x86 programs, so Wine cannot run kx52.exe:"
        echo "      $(/lib/ld-linux.so.2 --version 2>&1 | head -n1)"
        exit 77
    fi
    export WINEPREFIX=$build_dir/wineprefix WINEARCH=win32 WINEDEBUG=-all
    export WINEDLLOVERRIDES="mscoree,mshtml="  # no prompts to install .NET or Gecko
    (
        flock 9
        if [ ! -f "$WINEPREFIX/.kx52-ready" ]; then
            rm -rf "$WINEPREFIX"
            timeout 600 wineboot -i >"$build_dir/wineboot.log" 2>&1 || { echo "wineboot failed"; exit 1; }
            wine reg add 'HKCU\Software\Wine\Drivers' /v Audio /d '' /f >/dev/null 2>&1
            timeout 120 wineserver -w
            touch "$WINEPREFIX/.kx52-ready"
        fi
    ) 9>"$build_dir/wineprefix.lock" || exit 1
}

# Ends this prefix's wine server (and so every program still running in it).
end_wine() { wineserver -k 2>/dev/null || true; }
