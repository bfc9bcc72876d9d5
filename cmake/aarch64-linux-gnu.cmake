# Cross-building for 64-bit ARM Linux (Debian's arm64: Raspberry Pi OS 64-bit,
# Debian 12 arm64) on an amd64 Debian with the aarch64-linux-gnu cross
# compilers and the arm64 libraries installed beside amd64's (multiarch), as
# in the build root scripts/arm64/build makes.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(arm64_triplet aarch64-linux-gnu)

set(CMAKE_C_COMPILER ${arm64_triplet}-gcc)
set(CMAKE_CXX_COMPILER ${arm64_triplet}-g++)
set(CMAKE_AR ${arm64_triplet}-gcc-ar CACHE FILEPATH "")
set(CMAKE_RANLIB ${arm64_triplet}-gcc-ranlib CACHE FILEPATH "")
# The toolchain's strip: the host's cannot read arm64 programs.
set(CMAKE_STRIP ${arm64_triplet}-strip CACHE FILEPATH "")
set(CMAKE_LIBRARY_ARCHITECTURE ${arm64_triplet})
# What the Debian package is built for (scripts/arm64/package runs
# dpkg-shlibdeps for the same architecture).
set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE arm64)

# The libraries and headers are arm64's multiarch ones; programs are the host's.
set(CMAKE_FIND_ROOT_PATH /usr/${arm64_triplet} /)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
set(CMAKE_IGNORE_PATH /usr/lib/x86_64-linux-gnu /lib/x86_64-linux-gnu)

# pkg-config hands back arm64's .pc files only.
set(PKG_CONFIG_EXECUTABLE ${arm64_triplet}-pkg-config CACHE FILEPATH "")
set(ENV{PKG_CONFIG_LIBDIR} /usr/lib/${arm64_triplet}/pkgconfig:/usr/share/pkgconfig)

# Test programs run under qemu-user; the arm64 dynamic loader and libraries
# are at their multiarch places under / (or under PELLATINE_ARM64_SYSROOT).
if(NOT PELLATINE_ARM64_SYSROOT AND DEFINED ENV{PELLATINE_ARM64_SYSROOT})
  set(PELLATINE_ARM64_SYSROOT $ENV{PELLATINE_ARM64_SYSROOT})
endif()
if(NOT PELLATINE_ARM64_SYSROOT)
  set(PELLATINE_ARM64_SYSROOT /)
endif()
set(CMAKE_CROSSCOMPILING_EMULATOR qemu-aarch64-static -L ${PELLATINE_ARM64_SYSROOT})
