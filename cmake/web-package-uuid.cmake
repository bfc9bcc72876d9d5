# Run after the browser build links (cmake -DJS=... -DDATA=... -P this file):
# Emscripten 3.1.6's file packager writes a random UUID for the preloaded
# data into the page's .js, so two builds of one commit would differ there
# alone. Newer Emscriptens take it from a hash of the data; this does the
# same, from the .data file's SHA-256, so the .js changes only with the data.
file(SHA256 "${DATA}" hash)
string(SUBSTRING "${hash}" 0 8 a)
string(SUBSTRING "${hash}" 8 4 b)
string(SUBSTRING "${hash}" 12 4 c)
string(SUBSTRING "${hash}" 16 4 d)
string(SUBSTRING "${hash}" 20 12 e)
file(READ "${JS}" script)
string(REGEX REPLACE "\"package_uuid\":\"[0-9a-f-]*\"" "\"package_uuid\":\"${a}-${b}-${c}-${d}-${e}\"" fixed "${script}")
if(NOT fixed STREQUAL script)
  file(WRITE "${JS}" "${fixed}")
endif()
