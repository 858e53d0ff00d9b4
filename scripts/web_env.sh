# Sourced by the web scripts: what emcc and the modules it makes need from
# the environment when the node on PATH is not Debian's own. emcc's helper
# scripts find their node modules (acorn) only through NODE_PATH, and a
# module run by node 18+ would fetch its .wasm by file path and fail.
export NODE_PATH=${NODE_PATH:-/usr/share/nodejs}
case " ${NODE_OPTIONS:-} " in
  *" --no-experimental-fetch "*) ;;
  *) export NODE_OPTIONS="${NODE_OPTIONS:+$NODE_OPTIONS }--no-experimental-fetch" ;;
esac
