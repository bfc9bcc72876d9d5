# Cross-building for 64-bit Windows on Debian with MinGW-w64 (the -posix
# compilers, whose C++ runtime has std::thread). PELLATINE_MINGW_PREFIX names
# the folder where scripts/windows/build-deps installed SDL2 and friends.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(mingw_triplet x86_64-w64-mingw32)

set(CMAKE_C_COMPILER ${mingw_triplet}-gcc-posix)
set(CMAKE_CXX_COMPILER ${mingw_triplet}-g++-posix)
set(CMAKE_RC_COMPILER ${mingw_triplet}-windres)
set(CMAKE_AR ${mingw_triplet}-gcc-ar-posix CACHE FILEPATH "")
set(CMAKE_RANLIB ${mingw_triplet}-gcc-ranlib-posix CACHE FILEPATH "")

if(NOT PELLATINE_MINGW_PREFIX AND DEFINED ENV{PELLATINE_MINGW_PREFIX})
  set(PELLATINE_MINGW_PREFIX $ENV{PELLATINE_MINGW_PREFIX})
endif()
# Try-compile projects see this file again; pass the prefix on to them.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES PELLATINE_MINGW_PREFIX)

set(CMAKE_FIND_ROOT_PATH /usr/${mingw_triplet} ${PELLATINE_MINGW_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# pkg-config must never hand back the build machine's Linux libraries.
if(PELLATINE_MINGW_PREFIX)
  set(ENV{PKG_CONFIG_LIBDIR} ${PELLATINE_MINGW_PREFIX}/lib/pkgconfig)
  set(ENV{PKG_CONFIG_SYSROOT_DIR} "")
endif()

# No time of the link in the header of each program and DLL, so a rebuild
# gives the same bytes (the libraries' builds use this file too).
set(CMAKE_EXE_LINKER_FLAGS_INIT -Wl,--no-insert-timestamp)
set(CMAKE_SHARED_LINKER_FLAGS_INIT -Wl,--no-insert-timestamp)

# Test programs run under Wine on the build machine.
set(CMAKE_CROSSCOMPILING_EMULATOR wine)
