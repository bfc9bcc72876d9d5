# The Windows build (cross-built with MinGW-w64, see scripts/windows/): SDL
# from its own CMake packages, since pkg-config's flags would rename main()
# to SDL_main; the MinGW runtime linked in, so the zip carries only SDL's two
# DLLs; those DLLs copied beside the programs so they (and the tests under
# Wine) start from the build folder.
find_package(SDL2 CONFIG REQUIRED)
find_package(SDL2_mixer CONFIG REQUIRED)
add_library(pellatine_sdl INTERFACE)
target_link_libraries(pellatine_sdl INTERFACE SDL2_mixer::SDL2_mixer SDL2::SDL2)
# The game decodes Ogg Vorbis itself too, with the static libvorbisfile.
find_package(Vorbis CONFIG REQUIRED)
add_library(pellatine_vorbisfile INTERFACE)
target_link_libraries(pellatine_vorbisfile INTERFACE Vorbis::vorbisfile)

if(MINGW)
  add_link_options(-static)
endif()
# Windows headers: no min/max macros, nothing rarely used.
add_compile_definitions(NOMINMAX WIN32_LEAN_AND_MEAN)

set(CMAKE_RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR})
foreach(library SDL2::SDL2 SDL2_mixer::SDL2_mixer)
  get_target_property(configurations ${library} IMPORTED_CONFIGURATIONS)
  list(GET configurations 0 configuration)
  get_target_property(dll ${library} IMPORTED_LOCATION_${configuration})
  file(COPY ${dll} DESTINATION ${PROJECT_BINARY_DIR})
  list(APPEND PELLATINE_WINDOWS_DLLS ${dll})
endforeach()

# Benchmarks stay a Linux affair; the end-to-end checks drive the game under Wine.
set(PELLATINE_BENCHMARKS OFF CACHE BOOL "Build the benchmarks" FORCE)
set(PELLATINE_E2E_OPTIONS --wine)
# The test programs are listed when ctest runs (under Wine), not while building.
set(CMAKE_GTEST_DISCOVER_TESTS_DISCOVERY_MODE PRE_TEST)

# Each program carries the game's icon, a version resource whose numbers
# are project()'s, so a release changes them in one place, and the
# application manifest (packaging/windows/program.manifest).
enable_language(RC)
function(pellatine_windows_resources target description)
  set(PELLATINE_ICO ${PROJECT_SOURCE_DIR}/packaging/icons/pellatine.ico)
  set(PELLATINE_MANIFEST ${PROJECT_SOURCE_DIR}/packaging/windows/program.manifest)
  set(PELLATINE_RC_NAME ${target})
  set(PELLATINE_RC_DESCRIPTION ${description})
  # FILEVERSION wants four numbers: 1.0 becomes 1,0,0,0.
  set(numbers)
  foreach(part MAJOR MINOR PATCH TWEAK)
    if("${PROJECT_VERSION_${part}}" STREQUAL "")
      list(APPEND numbers 0)
    else()
      list(APPEND numbers ${PROJECT_VERSION_${part}})
    endif()
  endforeach()
  list(JOIN numbers "," PELLATINE_RC_VERSION)
  set(rc ${PROJECT_BINARY_DIR}/resources/${target}.rc)
  configure_file(${PROJECT_SOURCE_DIR}/packaging/windows/program.rc.in ${rc} @ONLY)
  target_sources(${target} PRIVATE ${rc})
  set_property(SOURCE ${rc} APPEND PROPERTY OBJECT_DEPENDS ${PELLATINE_ICO} ${PELLATINE_MANIFEST})
endfunction()
