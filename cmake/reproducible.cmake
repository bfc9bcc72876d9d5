# Reproducible builds: the same commit gives the same bytes whichever folder
# it was checked out and built in. File names the compiler records (__FILE__,
# debug information) are relative to the checkout and the build folder, not
# absolute; release scripts set SOURCE_DATE_EPOCH to the commit's time for
# the tools that stamp a date (see scripts/release); the Windows toolchain
# file keeps the link's time out of the programs.
if(NOT MSVC)
  # The build folder may lie inside the checkout; the later map wins there.
  add_compile_options("-ffile-prefix-map=${PROJECT_SOURCE_DIR}/=" "-ffile-prefix-map=${PROJECT_BINARY_DIR}/=")
endif()
