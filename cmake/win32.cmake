# Settings of the 32-bit Windows build (cmake/mingw-i686.cmake), included by
# the top-level CMakeLists.txt before any target exists.
enable_language(RC)

# The Windows declarations of the few system calls (win/win.h, dialog/dialog.h)
# come before platform/'s Linux ones of the same names.
include_directories(BEFORE ${PROJECT_SOURCE_DIR}/platform/win32/include)

# M_PI and friends, which glibc gives C++ by default and the Windows headers
# only when asked.
add_compile_definitions(_USE_MATH_DEFINES)

# Only the files in the zip are needed: the C and C++ runtimes and the
# threads library are linked in. No time stamp and no symbols in the image,
# so the same source gives the same, smaller file.
add_link_options(-static -static-libgcc -static-libstdc++ -Wl,--no-insert-timestamp -s)
