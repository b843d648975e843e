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
set(CPACK_PACKAGE_DESCRIPTION
    "Strewmark places map features such as trees and rocks on the tiles of a TNT map, at random\n\
but within the rules of a profile: densities, distances from heights, slopes, other features\n\
and fixed locations, each softened by a fade. strewmark-cli does the same without a window.")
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
  set(CPACK_DEBIAN_PACKAGE_SECTION games)
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
  if(STMK_BUILD_GUI)
    # Qt loads its platform plugins at run time, where dpkg-shlibdeps cannot
    # see them; the help document opens through xdg-open.
    set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins")
    set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "xdg-utils")
  endif()
  install(FILES LICENSE DESTINATION share/doc/strewmark RENAME copyright)
endif()

include(CPack)
