# The browser build (Emscripten, see scripts/web/): SDL2 and SDL2_mixer as
# static libraries from their own CMake packages, built from Debian's
# sources; the game becomes pellatine.html + .js + .wasm + .data.
find_package(SDL2 CONFIG REQUIRED)
find_package(SDL2_mixer CONFIG REQUIRED)
find_package(ZLIB REQUIRED)
add_library(pellatine_sdl INTERFACE)
target_link_libraries(pellatine_sdl INTERFACE SDL2_mixer::SDL2_mixer-static SDL2::SDL2-static)

# Only the game itself goes to the browser.
set(PELLATINE_TESTS OFF CACHE BOOL "Build the tests" FORCE)
set(PELLATINE_BENCHMARKS OFF CACHE BOOL "Build the benchmarks" FORCE)
set(PELLATINE_TOOLS OFF CACHE BOOL "Build the replay tool" FORCE)

# Makes `target` the page: its blocking loop runs under ASYNCIFY (each wait
# returns to the browser), Vorlane/ is preloaded into the in-memory file
# system, and SDL's audio gets the helpers it needs to start on a key press.
function(pellatine_web_page target)
  set_target_properties(${target} PROPERTIES SUFFIX ".html")
  target_link_options(${target} PRIVATE
    -sASYNCIFY
    -sALLOW_MEMORY_GROWTH
    -sMINIFY_HTML=0
    "-sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=['$autoResumeAudioContext','$dynCall']"
    "-sEXPORTED_RUNTIME_METHODS=['ENV']"
    --preload-file ${PROJECT_SOURCE_DIR}/Vorlane@/Vorlane
    --shell-file ${PROJECT_SOURCE_DIR}/packaging/web/shell.html)
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${PROJECT_SOURCE_DIR}/packaging/web/shell.html)
endfunction()
