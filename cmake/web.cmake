# The browser build (Emscripten, see scripts/web/): SDL2, SDL2_mixer and
# libvorbisfile as static libraries from their own CMake packages, built from
# Debian's sources; no threads; the game becomes pellatine.html + .js +
# .wasm + .data.
find_package(SDL2 CONFIG REQUIRED)
find_package(SDL2_mixer CONFIG REQUIRED)
add_library(pellatine_sdl INTERFACE)
target_link_libraries(pellatine_sdl INTERFACE SDL2_mixer::SDL2_mixer-static SDL2::SDL2-static)
find_package(Vorbis CONFIG REQUIRED)
add_library(pellatine_vorbisfile INTERFACE)
target_link_libraries(pellatine_vorbisfile INTERFACE Vorbis::vorbisfile)

# The game goes to the browser; the replay tool alone runs under Node.js,
# to show the same play comes out the same in WebAssembly.
set(PELLATINE_TESTS OFF CACHE BOOL "Build the tests" FORCE)
set(PELLATINE_BENCHMARKS OFF CACHE BOOL "Build the benchmarks" FORCE)

# Makes `target` the page: the browser's frame callbacks run its ticks (see
# src/platform/window/tick_driver_web.cpp), Vorlane/ is preloaded into the
# in-memory file system, and SDL's audio gets the helpers it needs to start
# on a key press.
function(pellatine_web_page target)
  set_target_properties(${target} PROPERTIES SUFFIX ".html")
  target_link_options(${target} PRIVATE
    # The optimiser's smallest (after the build's -Os): 8 KB less to download.
    -Oz
    -sENVIRONMENT=web
    -sALLOW_MEMORY_GROWTH
    -sMINIFY_HTML=0
    # Read from a file: a '$' on the link line does not survive CMake's link script.
    -sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${PROJECT_SOURCE_DIR}/cmake/web-library-functions.txt
    "-sEXPORTED_RUNTIME_METHODS=['ENV','FS']"
    --preload-file ${PROJECT_SOURCE_DIR}/Vorlane@/Vorlane
    --shell-file ${PROJECT_SOURCE_DIR}/packaging/web/shell.html)
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${PROJECT_SOURCE_DIR}/packaging/web/shell.html)
  # The same build gives the same .js (see the script).
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND ${CMAKE_COMMAND} -DJS=$<TARGET_FILE_DIR:${target}>/${target}.js
            -DDATA=$<TARGET_FILE_DIR:${target}>/${target}.data -P ${PROJECT_SOURCE_DIR}/cmake/web-package-uuid.cmake
    VERBATIM)
endfunction()

# Makes `target` a command-line program for Node.js: the real file system
# (NODERAWFS, so it reads Vorlane/ and writes its outputs where it is
# started), its arguments, its exit code, and SDL's audio device opened on a
# silent stand-in for the browser's (tools/replay/node_audio.js).
function(pellatine_node_program target)
  target_link_options(${target} PRIVATE
    -sENVIRONMENT=node
    -sNODERAWFS=1
    -sEXIT_RUNTIME=1
    -sALLOW_MEMORY_GROWTH
    # Compiled at once: this Emscripten would fetch() the .wasm, which Node
    # 18 and later have but cannot use on a file path.
    -sWASM_ASYNC_COMPILATION=0
    -sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${PROJECT_SOURCE_DIR}/cmake/web-library-functions.txt
    --pre-js ${PROJECT_SOURCE_DIR}/tools/replay/node_audio.js)
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${PROJECT_SOURCE_DIR}/tools/replay/node_audio.js)
endfunction()
