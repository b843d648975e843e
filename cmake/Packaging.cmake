# Packages made by CPack from the install rules:
#   Linux:   cpack -G DEB  gives strewmark_<version>_amd64.deb
#   Windows: cpack -G ZIP  gives strewmark-<version>-win64.zip (strewmark.exe,
#            strewmark-cli.exe, help.html with its pictures, README, LICENSE),
#            or strewmark-cli-<version>-win64.zip for a build without the program
set(CPACK_PACKAGE_NAME strewmark)
set(CPACK_PACKAGE_VENDOR "Strewmark")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "Strewmark <strewmark@example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "scatters map features over the tile grid of TNT maps")
# Debian wants the lines of the long description within 80 columns.
set(CPACK_PACKAGE_DESCRIPTION
    "Strewmark places map features such as trees and rocks on the tiles of a\n\
TNT map, at random but within the rules of a profile: densities, distances\n\
from heights, slopes, other features and fixed locations, each softened by\n\
a fade. strewmark-cli does the same without a window.")
set(CPACK_RESOURCE_FILE_LICENSE ${CMAKE_SOURCE_DIR}/LICENSE)

if(WIN32)
  set(CPACK_GENERATOR ZIP)
  if(STMK_BUILD_GUI)
    set(CPACK_PACKAGE_FILE_NAME strewmark-${PROJECT_VERSION}-win64)
  else()
    set(CPACK_PACKAGE_FILE_NAME strewmark-cli-${PROJECT_VERSION}-win64)
  endif()
else()
  set(CPACK_GENERATOR DEB)
  set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
  # A map editor: Debian files those under editors, not games.
  set(CPACK_DEBIAN_PACKAGE_SECTION editors)
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
  set(CPACK_STRIP_FILES ON)
  if(STMK_BUILD_GUI)
    # Qt loads its platform plugins at run time, where dpkg-shlibdeps cannot
    # see them; the help document opens through xdg-open.
    set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins")
    set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "xdg-utils")
  endif()
  install(FILES LICENSE DESTINATION share/doc/strewmark RENAME copyright)
  # The package's changelog, compressed as Debian wants it.
  add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/changelog.gz
    COMMAND gzip -9nc ${CMAKE_SOURCE_DIR}/packaging/changelog > ${CMAKE_BINARY_DIR}/changelog.gz
    DEPENDS ${CMAKE_SOURCE_DIR}/packaging/changelog
    VERBATIM)
  add_custom_target(strewmark-changelog ALL DEPENDS ${CMAKE_BINARY_DIR}/changelog.gz)
  install(FILES ${CMAKE_BINARY_DIR}/changelog.gz DESTINATION share/doc/strewmark)
endif()

include(CPack)
