# Cross build for 32-bit Windows, the show's original platform.
set(kx52_mingw_host i686-w64-mingw32)
set(CMAKE_SYSTEM_PROCESSOR x86)
# 32-bit x86 would otherwise compute doubles on the x87 with 80-bit
# intermediates, and the picture would differ from the 64-bit build.
set(CMAKE_C_FLAGS_INIT "-msse2 -mfpmath=sse")
set(CMAKE_CXX_FLAGS_INIT "-msse2 -mfpmath=sse")
include(${CMAKE_CURRENT_LIST_DIR}/mingw.cmake)
