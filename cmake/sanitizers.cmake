# The sanitizer builds (PELLATINE_SANITIZE, PELLATINE_FUZZ): every program
# carries cmake/lsan-suppressions.txt as LeakSanitizer's built-in list of
# third-party leaks, so a sanitizer build of the game, the replay tool, the
# tests or a fuzzer fails on our own leaks alone, however it is started (no
# LSAN_OPTIONS needed). Included before any target is made: link_libraries
# puts the list into each.
set(PELLATINE_LSAN_SUPPRESSIONS ${PROJECT_SOURCE_DIR}/cmake/lsan-suppressions.txt)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${PELLATINE_LSAN_SUPPRESSIONS})
file(READ ${PELLATINE_LSAN_SUPPRESSIONS} PELLATINE_LSAN_SUPPRESSION_TEXT)
file(CONFIGURE OUTPUT ${PROJECT_BINARY_DIR}/lsan_suppressions.cpp CONTENT
"// Made by cmake/sanitizers.cmake from cmake/lsan-suppressions.txt: LeakSanitizer asks
// every program for this list at start-up.
extern \"C\" const char* __lsan_default_suppressions() {
  return R\"suppressions(@PELLATINE_LSAN_SUPPRESSION_TEXT@)suppressions\";
}

// Libraries stay loaded to the end: one unloaded before the leak report (the
// GL driver SDL loads and lets go) leaves its leaks without a name, where no
// suppression can match them.
extern \"C\" int dlclose(void*) { return 0; }
" @ONLY)
add_library(pellatine_lsan_suppressions OBJECT ${PROJECT_BINARY_DIR}/lsan_suppressions.cpp)
link_libraries(pellatine_lsan_suppressions)
