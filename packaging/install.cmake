# Installing the game the usual way: programs, assets, menu entry, icons,
# AppStream metadata, manual pages and the copyright notice, and the Debian
# package CPack builds from them (cpack -G DEB in the build folder).
include(GNUInstallDirs)

# One name for the game everywhere: desktop file, metadata and icon.
set(PELLATINE_APP_ID "org.pellatine.Pellatine")
# The release's date and notes, from NEWS.md.
include(packaging/news.cmake)
# Folders the install makes are readable by all whatever the umask, so the
# package's bytes do not depend on who built it.
set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

option(PELLATINE_GAMES_LAYOUT
       "Install as Debian installs games: programs in games/, the data in share/games/pellatine/" OFF)
if(PELLATINE_GAMES_LAYOUT)
  set(PELLATINE_INSTALL_BINDIR games)
  set(PELLATINE_INSTALL_DATADIR ${CMAKE_INSTALL_DATAROOTDIR}/games/pellatine)
else()
  set(PELLATINE_INSTALL_BINDIR ${CMAKE_INSTALL_BINDIR})
  set(PELLATINE_INSTALL_DATADIR ${CMAKE_INSTALL_DATAROOTDIR}/pellatine)
endif()
set(PELLATINE_DOCDIR ${CMAKE_INSTALL_DATAROOTDIR}/doc/pellatine)

# The game finds its data relative to its own program file, so an installed
# tree still works after it is moved.
file(RELATIVE_PATH data_from_program "/prefix/${PELLATINE_INSTALL_BINDIR}" "/prefix/${PELLATINE_INSTALL_DATADIR}")
# On Windows the zip is the installed layout: Vorlane/ beside pellatine.exe.
if(WIN32)
  set(data_from_program ".")
endif()
set_property(SOURCE ${PROJECT_SOURCE_DIR}/src/platform/files/data_folder.cpp TARGET_DIRECTORY pellatine_platform APPEND PROPERTY COMPILE_DEFINITIONS
             PELLATINE_DATA_FROM_PROGRAM="${data_from_program}")

install(TARGETS pellatine pellatine-replay RUNTIME DESTINATION ${PELLATINE_INSTALL_BINDIR})
install(DIRECTORY Vorlane DESTINATION ${PELLATINE_INSTALL_DATADIR}
        FILE_PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ
        DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE
        FILES_MATCHING PATTERN "*.bmp" PATTERN "*.ogg")

install(FILES packaging/${PELLATINE_APP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/applications)
foreach(size 16 32 48 64 128 256)
  install(FILES packaging/icons/pellatine-${size}.png
          DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/icons/hicolor/${size}x${size}/apps
          RENAME ${PELLATINE_APP_ID}.png)
endforeach()

set(generated ${PROJECT_BINARY_DIR}/packaging)
configure_file(packaging/${PELLATINE_APP_ID}.metainfo.xml.in ${generated}/${PELLATINE_APP_ID}.metainfo.xml @ONLY)
install(FILES ${generated}/${PELLATINE_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/metainfo)

# Manual pages and the package's change log go out compressed, as Debian
# wants them; gzip -n keeps the bytes free of time stamps.
set(compressed)
foreach(page pellatine.6 pellatine-replay.6 changelog.Debian)
  configure_file(packaging/${page}.in ${generated}/${page} @ONLY)
  add_custom_command(OUTPUT ${generated}/${page}.gz
                     COMMAND gzip -9nkf ${generated}/${page}
                     DEPENDS ${generated}/${page} VERBATIM)
  list(APPEND compressed ${generated}/${page}.gz)
endforeach()
add_custom_target(pellatine_compressed_docs ALL DEPENDS ${compressed})
install(FILES ${generated}/pellatine.6.gz ${generated}/pellatine-replay.6.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
install(FILES packaging/copyright ${generated}/changelog.Debian.gz DESTINATION ${PELLATINE_DOCDIR})
install(FILES packaging/lintian/pellatine DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/lintian/overrides)


# The Debian package: its dependencies come from the libraries the programs
# link (dpkg-shlibdeps, from dpkg-dev).
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME pellatine)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "Pellatine maintainers <maintainers@pellatine.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "small single-screen shooting game")
# CPack puts the summary first and indents these lines below it.
string(JOIN "\n" CPACK_DEBIAN_PACKAGE_DESCRIPTION
       "You are the swordsman on the ground; a witch sweeps back and forth along"
       "the top of the night sky, dropping shots from four launchers of her own."
       "Hit her five times to clear the round; one of her shots on you ends it."
       "A title screen starts each round, and the game-clear or game-over screen"
       "waits for Enter before the next one."
       "."
       "The game runs in a 640x480 window at 30 ticks per second and is played"
       "with the keyboard or a game controller. The package also holds"
       "pellatine-replay, which runs the game headless from a script of held"
       "keys and records each tick.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_RELEASE 1)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
include(CPack)
