# Cross build for 32-bit Windows with Debian's mingw-w64 (posix threads, for
# std::thread). KX52_WIN32_PREFIX names the folder of the cross-built
# libraries (scripts/win32_libs.sh).
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86)
set(CMAKE_C_COMPILER i686-w64-mingw32-gcc-posix)
set(CMAKE_CXX_COMPILER i686-w64-mingw32-g++-posix)
set(CMAKE_RC_COMPILER i686-w64-mingw32-windres)

# 32-bit x86 would otherwise compute doubles on the x87 with 80-bit
# intermediates, and the picture would differ from the 64-bit build.
set(CMAKE_C_FLAGS_INIT "-msse2 -mfpmath=sse")
set(CMAKE_CXX_FLAGS_INIT "-msse2 -mfpmath=sse")

set(KX52_WIN32_PREFIX "$ENV{KX52_WIN32_PREFIX}" CACHE PATH "cross-built libraries")
set(CMAKE_FIND_ROOT_PATH /usr/i686-w64-mingw32 ${KX52_WIN32_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
if(KX52_WIN32_PREFIX)
  set(ENV{PKG_CONFIG_LIBDIR} "${KX52_WIN32_PREFIX}/lib/pkgconfig")
  set(ENV{PKG_CONFIG_SYSROOT_DIR} "")
endif()
