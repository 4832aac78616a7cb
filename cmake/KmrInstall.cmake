# Installing: the program folder goes to PREFIX/lib/kelmora as the build
# folder holds it (programs, libraries, language tables, kmd/, Help/, the
# lessons and the examples), with the marker that makes the programs work in
# the user's folder; launchers go to PREFIX/bin, the desktop entry, the MIME
# type, the icon and the manual pages to PREFIX/share. CPack makes a Debian
# package of the same ("cpack -G DEB" in the build folder).
#
# Installing and packing take what the build made: neither builds anything.
set(CMAKE_SKIP_INSTALL_ALL_DEPENDENCY ON)
set(KMR_INSTALL_DIR lib/kelmora)
set(KMR_PACKAGING_OUT ${CMAKE_BINARY_DIR}/packaging/files)

set(KMR_INSTALL_PROGRAMS)
foreach(t Kmr99 KmdWizard Spectrum kmr-render kmr-plugins kmr-res)
  if(TARGET ${t})
    list(APPEND KMR_INSTALL_PROGRAMS ${t})
  endif()
endforeach()
install(TARGETS ${KMR_INSTALL_PROGRAMS} RUNTIME DESTINATION ${KMR_INSTALL_DIR})

set(KMR_INSTALL_LIBRARIES)
foreach(t Oscilla Start Lang0 Lang1 Lang2 Lang3 Lang4 Lang5 Lang6 Lang7)
  if(TARGET ${t})
    list(APPEND KMR_INSTALL_LIBRARIES ${t})
  endif()
endforeach()
install(TARGETS ${KMR_INSTALL_LIBRARIES} LIBRARY DESTINATION ${KMR_INSTALL_DIR})

get_property(KMR_INSTALL_PLUGINS GLOBAL PROPERTY KMR_PROGRAM_PLUGINS)
install(TARGETS ${KMR_INSTALL_PLUGINS} LIBRARY DESTINATION ${KMR_INSTALL_DIR}/kmd)

install(DIRECTORY ${KMR_PROGRAM_DIR}/Help DESTINATION ${KMR_INSTALL_DIR})
install(FILES ${KMR_PROGRAM_DIR}/Lessons.lsn DESTINATION ${KMR_INSTALL_DIR})
install(DIRECTORY ${KMR_PROGRAM_DIR}/examples/ DESTINATION ${KMR_INSTALL_DIR}/examples
  FILES_MATCHING PATTERN "*.kpj" PATTERN "*.wav" PATTERN "CMakeFiles" EXCLUDE PATTERN "tool" EXCLUDE)

if(TARGET kmr-packaging-files)
  install(FILES ${KMR_PACKAGING_OUT}/installed DESTINATION ${KMR_INSTALL_DIR})
  install(DIRECTORY ${KMR_PACKAGING_OUT}/bin/ DESTINATION bin)
  install(FILES ${KMR_PACKAGING_OUT}/kelmora-kmr99.desktop DESTINATION share/applications)
  install(FILES ${KMR_PACKAGING_OUT}/kelmora-project.xml DESTINATION share/mime/packages)
  install(FILES ${KMR_PACKAGING_OUT}/kelmora-kmr99.png DESTINATION share/icons/hicolor/32x32/apps)
  install(FILES ${KMR_PACKAGING_OUT}/kelmora.1.gz ${KMR_PACKAGING_OUT}/kmr-render.1.gz
                ${KMR_PACKAGING_OUT}/kelmora-wizard.1.gz ${KMR_PACKAGING_OUT}/kelmora-spectrum.1.gz
                ${KMR_PACKAGING_OUT}/kmr-plugins.1.gz
          DESTINATION share/man/man1)
  install(FILES ${CMAKE_SOURCE_DIR}/packaging/copyright ${KMR_PACKAGING_OUT}/changelog.gz
          DESTINATION share/doc/kelmora)
endif()

set(CPACK_PACKAGE_NAME kelmora)
set(CPACK_PACKAGE_VENDOR "Kelmora")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(KMR_PACKAGE_MAINTAINER "Kelmora developers <kelmora@example.org>" CACHE STRING
  "The maintainer the Debian package names")
set(CPACK_PACKAGE_CONTACT "${KMR_PACKAGE_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "laboratory for building and calculating sound-processing schematics")
set(CPACK_PACKAGE_DESCRIPTION
  "Modules (generators, filters, a delay, a feedback amplifier, adders,\nmultipliers, wave-file sources, recorders) are placed on a drawing area,\ntheir pins wired, and a calculation computes the sound sample by sample\ninto wave files. Includes the editor, a renderer without a display, a\nspectrum analyser and a wizard for new modules.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_GENERATOR DEB)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION sound)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Modules made with the wizard are built on the user's machine.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "cmake, g++")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
include(CPack)
