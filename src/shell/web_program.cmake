# The show as a web page: build-web/site/ holds index.html, the page's script
# and style, kx52.js, kx52.wasm and the music, ready for any static host.
target_compile_options(kx52_shell_core PRIVATE -fexceptions)
set(kx52_site ${PROJECT_BINARY_DIR}/site)

add_executable(kx52 web_main.cpp web_hooks.cpp setup_dialog_then.cpp setup_dialog.cpp setup_dialog_template.cpp)
target_include_directories(kx52 PRIVATE ${PROJECT_SOURCE_DIR}/src ${PROJECT_SOURCE_DIR}/platform)
target_link_libraries(kx52 PRIVATE kx52_shell_core kx52_audio kx52_web_audio kx52_analysis kx52_assets kx52_render
                                   kx52_web)
set_target_properties(kx52 PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${kx52_site} SUFFIX .js)
# The page reaches the program through these C functions (and those its
# layers mark to keep), and hands the module its music through FS before
# main. The program lives on after main: the page's events drive it.
target_link_options(kx52 PRIVATE
  "-sEXPORTED_FUNCTIONS=['_main','_kx52_signal','_kx52_render_bench']"
  "-sEXPORTED_RUNTIME_METHODS=['ccall','FS','addRunDependency','removeRunDependency']"
  -sFORCE_FILESYSTEM=1 -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=64MB -sENVIRONMENT=web)

# The page's files and the music beside the program.
set(kx52_site_outputs)
foreach(file ${KX52_WEB_SITE_FILES} ${PROJECT_SOURCE_DIR}/data/kx52.ogg)
  get_filename_component(name ${file} NAME)
  add_custom_command(OUTPUT ${kx52_site}/${name}
                     COMMAND ${CMAKE_COMMAND} -E copy ${file} ${kx52_site}/${name}
                     DEPENDS ${file} VERBATIM)
  list(APPEND kx52_site_outputs ${kx52_site}/${name})
endforeach()
add_custom_target(kx52_site_files ALL DEPENDS ${kx52_site_outputs})
