# Cross build for 64-bit Windows (doubles on SSE2 there by default).
set(kx52_mingw_host x86_64-w64-mingw32)
set(CMAKE_SYSTEM_PROCESSOR AMD64)
include(${CMAKE_CURRENT_LIST_DIR}/mingw.cmake)
