# Installing the game like any Linux game, under any prefix:
#
#   <prefix>/bin/charles                      the launcher on the PATH (games/ in the .deb)
#   <prefix>/libexec/charles/charles          the game itself
#   <prefix>/share/charles/{bmp,wav,xm}/      its pictures and sounds
#   <prefix>/share/applications/org.tolbrudin.Charles.desktop
#   <prefix>/share/icons/hicolor/NxN/apps/charles.png   N = 16 ... 256
#   <prefix>/share/metainfo/org.tolbrudin.Charles.metainfo.xml
#   <prefix>/share/man/man6/charles.6.gz       the manual page
#   <prefix>/share/doc/charles/{copyright,changelog.gz}
#
# The game reads its files relative to the working directory, so the launcher
# goes to the data folder and starts the game from there. It finds both from
# its own location, so a moved prefix keeps working.
#
# `cpack -G DEB` in the build folder makes charles_<version>_<arch>.deb, which
# depends on Debian's runtime libraries, not the -dev packages.
include(GNUInstallDirs)

set(CHARLES_APP_ID org.tolbrudin.Charles)
set(CHARLES_INSTALL_EXEDIR ${CMAKE_INSTALL_LIBEXECDIR}/charles)
set(CHARLES_INSTALL_DATA ${CMAKE_INSTALL_DATADIR}/charles)

install(TARGETS charles RUNTIME DESTINATION ${CHARLES_INSTALL_EXEDIR})
install(DIRECTORY ${CMAKE_SOURCE_DIR}/data/bmp ${CMAKE_SOURCE_DIR}/data/wav ${CMAKE_SOURCE_DIR}/data/xm
        DESTINATION ${CHARLES_INSTALL_DATA})

# The launcher's paths, relative to the folder it is installed in.
function(charles_relative out from to)
  foreach(dir from to)
    if(IS_ABSOLUTE "${${dir}}")
      set(${dir}_full "${${dir}}")
    else()
      set(${dir}_full "/prefix/${${dir}}")
    endif()
  endforeach()
  file(RELATIVE_PATH relative "${from_full}" "${to_full}")
  set(${out} "${relative}" PARENT_SCOPE)
endfunction()
charles_relative(CHARLES_BIN_TO_DATA ${CMAKE_INSTALL_BINDIR} ${CHARLES_INSTALL_DATA})
charles_relative(CHARLES_BIN_TO_EXE ${CMAKE_INSTALL_BINDIR} ${CHARLES_INSTALL_EXEDIR}/charles)
configure_file(${CMAKE_SOURCE_DIR}/packaging/charles.in ${CMAKE_BINARY_DIR}/packaging/charles @ONLY)
install(PROGRAMS ${CMAKE_BINARY_DIR}/packaging/charles DESTINATION ${CMAKE_INSTALL_BINDIR})

# The manual page, with the version filled in, and the changelog, compressed
# as Debian wants (gzip -9n: the same bytes on every build).
configure_file(${CMAKE_SOURCE_DIR}/packaging/charles.6 ${CMAKE_BINARY_DIR}/packaging/charles.6 @ONLY)
find_program(CHARLES_GZIP gzip REQUIRED)
add_custom_command(
  OUTPUT ${CMAKE_BINARY_DIR}/packaging/charles.6.gz ${CMAKE_BINARY_DIR}/packaging/changelog.gz
  COMMAND ${CHARLES_GZIP} -9nfk ${CMAKE_BINARY_DIR}/packaging/charles.6
  COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_SOURCE_DIR}/packaging/changelog
          ${CMAKE_BINARY_DIR}/packaging/changelog
  COMMAND ${CHARLES_GZIP} -9nf ${CMAKE_BINARY_DIR}/packaging/changelog
  DEPENDS ${CMAKE_BINARY_DIR}/packaging/charles.6 ${CMAKE_SOURCE_DIR}/packaging/changelog
  COMMENT "Compressing the manual page and the changelog")
add_custom_target(charles_docs ALL DEPENDS ${CMAKE_BINARY_DIR}/packaging/charles.6.gz
                                           ${CMAKE_BINARY_DIR}/packaging/changelog.gz)
install(FILES ${CMAKE_BINARY_DIR}/packaging/charles.6.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
install(FILES ${CMAKE_SOURCE_DIR}/packaging/copyright ${CMAKE_BINARY_DIR}/packaging/changelog.gz
        DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/charles)

install(FILES ${CMAKE_SOURCE_DIR}/packaging/${CHARLES_APP_ID}.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
foreach(size 16 32 48 64 128 256)
  install(FILES ${CMAKE_SOURCE_DIR}/packaging/icons/charles-${size}.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps
          RENAME charles.png)
endforeach()
configure_file(${CMAKE_SOURCE_DIR}/packaging/${CHARLES_APP_ID}.metainfo.xml
               ${CMAKE_BINARY_DIR}/packaging/${CHARLES_APP_ID}.metainfo.xml @ONLY)
install(FILES ${CMAKE_BINARY_DIR}/packaging/${CHARLES_APP_ID}.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

# --- The Debian package ------------------------------------------------------
set(CPACK_PACKAGE_NAME charles)
set(CPACK_PACKAGE_VENDOR tolbrudin)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "look after an old man in his new care home")
set(CPACK_PACKAGE_DESCRIPTION
    "Charles has just moved into a care home. Keep him fed, rested, clean and\nin company for as long as you can; one by one, his needs slip out of reach,\nand the nurse, the doctor and his daughter tell the rest. A short, quiet\nstory in pixel art and music, over in one sitting.")
set(CPACK_PACKAGE_CONTACT "tolbrudin <charles@tolbrudin.invalid>" CACHE STRING
    "Maintainer named in the packages")
set(CPACK_STRIP_FILES ON)
set(CPACK_GENERATOR DEB)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The libraries the game links, as Debian ships them for running programs:
# Allegro 4.4 (with its ALSA sound module), DUMB and DUMB's Allegro glue.
# Where dpkg-shlibdeps is found it reads them from the game itself, with the
# C and C++ runtimes and the versions the build machine had; else they are
# named here.
find_program(CHARLES_DPKG_SHLIBDEPS dpkg-shlibdeps)
if(CHARLES_DPKG_SHLIBDEPS)
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
else()
  set(CPACK_DEBIAN_PACKAGE_DEPENDS
      "liballegro4.4 (>= 2:4.4.3), libdumb1 (>= 1:0.9.3), libaldmb1 (>= 1:0.9.3), libx11-6, libxinerama1, libxrandr2, libc6, libstdc++6, libgcc-s1")
endif()
# Debian keeps games in /usr/games: the .deb's launcher moves there once cpack
# has staged the files (it lies beside share/ as bin/ does, so its relative
# paths hold).
set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_SOURCE_DIR}/cmake/deb-games.cmake.in)
include(CPack)
