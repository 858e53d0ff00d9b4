# What both Windows cross builds share (cmake/mingw-i686.cmake and
# cmake/mingw-x86_64.cmake set kx52_mingw_host and include this): Debian's
# mingw-w64 with posix threads, for std::thread. KX52_WIN32_PREFIX names the
# folder of the cross-built libraries (scripts/win32_libs.sh HOST).
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_C_COMPILER ${kx52_mingw_host}-gcc-posix)
set(CMAKE_CXX_COMPILER ${kx52_mingw_host}-g++-posix)
set(CMAKE_RC_COMPILER ${kx52_mingw_host}-windres)

set(KX52_WIN32_PREFIX "$ENV{KX52_WIN32_PREFIX}" CACHE PATH "cross-built libraries")
set(CMAKE_FIND_ROOT_PATH /usr/${kx52_mingw_host} ${KX52_WIN32_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
if(KX52_WIN32_PREFIX)
  set(ENV{PKG_CONFIG_LIBDIR} "${KX52_WIN32_PREFIX}/lib/pkgconfig")
  set(ENV{PKG_CONFIG_SYSROOT_DIR} "")
endif()
