# cmake -DOUT=file.inc -DDIR=folder -DNAMES="a;b" -P embed_files.cmake
# Writes one `static const uint8_t` array per file DIR/<name>.pcx, named
# art<Name>, holding the file's exact bytes; sizeof gives its length.
# Only whole-file copies: no compression.
set(pair "0x[0-9a-f][0-9a-f],")
set(row "")
foreach(i RANGE 1 24)
  string(APPEND row "${pair}")
endforeach()

set(text "// Generated at build time from src/assets/art by embed_files.cmake.\n")
foreach(name IN LISTS NAMES)
  set(path "${DIR}/${name}.pcx")
  if(NOT EXISTS "${path}")
    message(FATAL_ERROR "missing art file ${path}")
  endif()
  file(READ "${path}" hex HEX)
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
  string(REGEX REPLACE "(${row})" "\\1\n" bytes "${bytes}")
  string(SUBSTRING "${name}" 0 1 first)
  string(SUBSTRING "${name}" 1 -1 rest)
  string(TOUPPER "${first}" first)
  string(APPEND text "static const uint8_t art${first}${rest}[] = {\n${bytes}\n};\n")
endforeach()
file(WRITE "${OUT}.tmp" "${text}")
# Only touch the output when it changed, so a re-run rebuilds nothing.
file(COPY_FILE "${OUT}.tmp" "${OUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUT}.tmp")
