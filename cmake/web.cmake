# Settings of the web build (cmake/emscripten.cmake), included by the
# top-level CMakeLists.txt before any target exists. The browser's main thread
# runs everything: no threads. The renderer's static planes and the stack
# need more than emscripten's default 16 MiB from the start; the heap grows as
# the decoded music needs.
add_link_options(-sINITIAL_MEMORY=33554432 -sALLOW_MEMORY_GROWTH=1)

# The static site: the page's files, kx52.js and kx52.wasm (src/shell) and
# the music beside them, where the page fetches it.
set(KX52_SITE_DIR ${PROJECT_BINARY_DIR}/site)
configure_file(${PROJECT_SOURCE_DIR}/data/kx52.ogg ${KX52_SITE_DIR}/kx52.ogg COPYONLY)
