# The web build: Debian's emscripten through its own CMake platform file
# (offline, system libraries prebuilt; ports need the network and are never
# used). KX52_WEB_PREFIX names the folder of the libraries cross-built for
# wasm (scripts/web_libs.sh); pkg-config looks only there.
include(/usr/share/emscripten/cmake/Modules/Platform/Emscripten.cmake)

set(KX52_WEB_PREFIX "$ENV{KX52_WEB_PREFIX}" CACHE PATH "libraries cross-built for wasm")
if(KX52_WEB_PREFIX)
  list(APPEND CMAKE_FIND_ROOT_PATH ${KX52_WEB_PREFIX})
  set(ENV{PKG_CONFIG_LIBDIR} "${KX52_WEB_PREFIX}/lib/pkgconfig")
  set(ENV{PKG_CONFIG_SYSROOT_DIR} "")
endif()
