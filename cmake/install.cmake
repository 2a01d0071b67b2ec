# What `cmake --install` puts on the system, and the package made of it by CPack:
#  - Linux: the Debian package (scripts/package.sh, DEB generator): the three programs, the desktop
#    entry, the icon as SVG and as PNG at the usual sizes, the AppStream metainfo, the manual pages, and
#    the package's copyright (with the licence, LICENSE) and changelog;
#  - Windows: the zip (scripts/windows/package.sh, ZIP generator): tivlan.exe, tivlan-cli.exe and a
#    read-me in Russian and English that ends with the licence.
# Everything that shows a version takes it from cmake/version.cmake.
include(GNUInstallDirs)

# Where the project lives on the web; the AppStream id is its host, reversed. There is no public
# home yet: example.org's names are reserved for exactly this (RFC 2606), and these two lines are the
# only place to change when there is one.
set(TIVLAN_HOME_URL "https://tivlan.example.org")
set(TIVLAN_APP_ID "org.example.tivlan")
set(TIVLAN_MAINTAINER "Tivlan maintainers <maintainers@users.noreply.c-seed-64c1292e.example>")

set(CPACK_PACKAGE_NAME tivlan)
set(CPACK_PACKAGE_VERSION ${TIVLAN_VERSION_TEXT})
set(CPACK_PACKAGE_CONTACT ${TIVLAN_MAINTAINER})
set(CPACK_PACKAGE_HOMEPAGE_URL ${TIVLAN_HOME_URL})
set(CPACK_THREADS 0)

if(WIN32)
  # The zip: tivlan-VERSION-win32.zip with one folder of the same name, the programs and the read-me
  # in it. The read-me is Windows text: CR LF line ends and a UTF-8 byte-order mark, so that Notepad
  # shows it right on any Windows.
  foreach(program tivlan tivlan-cli)
    if(TARGET ${program})
      install(TARGETS ${program} RUNTIME DESTINATION .)
    endif()
  endforeach()
  set(readme_source ${PROJECT_SOURCE_DIR}/share/windows/README.txt.in)
  set(readme ${PROJECT_BINARY_DIR}/generated/share/README.txt)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${readme_source})
  file(READ ${readme_source} tivlan_readme)
  # The licence's text goes in as it is: its line ends become CR LF here, as the template's do below.
  string(STRIP "${TIVLAN_LICENSE_TEXT}" TIVLAN_LICENSE_TEXT)
  string(REPLACE "\n" "\r\n" TIVLAN_LICENSE_TEXT "${TIVLAN_LICENSE_TEXT}")
  string(ASCII 239 187 191 tivlan_bom)
  file(CONFIGURE OUTPUT ${readme} CONTENT "${tivlan_bom}${tivlan_readme}" @ONLY NEWLINE_STYLE CRLF)
  install(FILES ${readme} DESTINATION .)
  set(CPACK_GENERATOR ZIP)
  set(CPACK_PACKAGE_FILE_NAME tivlan-${TIVLAN_VERSION_TEXT}-win32)
  set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY ON)
  include(CPack)
  return()
endif()

set(tivlan_share ${PROJECT_SOURCE_DIR}/share)
set(tivlan_made ${PROJECT_BINARY_DIR}/generated/share)

foreach(program tivlan tivlan-cli tivlan-printer-sim)
  if(TARGET ${program})
    install(TARGETS ${program} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
    # A stripped install (the package's) also drops the compiler's notes, as Debian's own packages do.
    install(CODE "if(CMAKE_INSTALL_DO_STRIP)
      execute_process(COMMAND \"${CMAKE_STRIP}\" --remove-section=.comment --remove-section=.note
                              \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/${program}\"
                      COMMAND_ERROR_IS_FATAL ANY)
    endif()")
  endif()
endforeach()

install(FILES ${tivlan_share}/tivlan.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${tivlan_share}/tivlan.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)

configure_file(${tivlan_share}/tivlan.metainfo.xml.in ${tivlan_made}/${TIVLAN_APP_ID}.metainfo.xml @ONLY)
install(FILES ${tivlan_made}/${TIVLAN_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

# Files made at build time: the PNG icons rendered from the SVG, and the compressed manual pages and
# changelog (gzip -n: no name or time inside, so the same source gives the same bytes).
set(tivlan_made_files)

find_program(TIVLAN_RSVG_CONVERT rsvg-convert)
if(TIVLAN_RSVG_CONVERT)
  foreach(size 16 22 24 32 48 64 128 256)
    set(png ${tivlan_made}/icons/${size}x${size}/tivlan.png)
    add_custom_command(
      OUTPUT ${png}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${tivlan_made}/icons/${size}x${size}
      COMMAND ${TIVLAN_RSVG_CONVERT} --width ${size} --height ${size} --output ${png} ${tivlan_share}/tivlan.svg
      DEPENDS ${tivlan_share}/tivlan.svg
      COMMENT "Rendering the ${size}x${size} icon"
      VERBATIM)
    list(APPEND tivlan_made_files ${png})
    install(FILES ${png} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
  endforeach()
else()
  message(NOTICE "-- rsvg-convert (librsvg2-bin) is missing: the icon is installed as SVG only (scripts/install-deps.sh installs it)")
endif()

function(tivlan_gzip source destination)
  get_filename_component(name ${source} NAME)
  add_custom_command(
    OUTPUT ${source}.gz
    COMMAND gzip -9nkf ${source}
    DEPENDS ${source}
    VERBATIM)
  set(tivlan_made_files ${tivlan_made_files} ${source}.gz PARENT_SCOPE)
  install(FILES ${source}.gz DESTINATION ${destination})
endfunction()

# The manual pages: English as the default, and the Russian and Ukrainian translations in their own
# folders (share/man/ru, share/man/uk), where man finds them for a user whose language is Russian or
# Ukrainian (man -L uk, LANGUAGE=uk).
foreach(page tivlan tivlan-cli tivlan-printer-sim)
  configure_file(${tivlan_share}/man/${page}.1.in ${tivlan_made}/man/${page}.1 @ONLY)
  tivlan_gzip(${tivlan_made}/man/${page}.1 ${CMAKE_INSTALL_MANDIR}/man1)
  foreach(lang ru uk)
    configure_file(${tivlan_share}/man/${lang}/${page}.1.in ${tivlan_made}/man/${lang}/${page}.1 @ONLY)
    tivlan_gzip(${tivlan_made}/man/${lang}/${page}.1 ${CMAKE_INSTALL_MANDIR}/${lang}/man1)
  endforeach()
endforeach()

configure_file(${tivlan_share}/changelog.in ${tivlan_made}/doc/changelog @ONLY)
tivlan_gzip(${tivlan_made}/doc/changelog ${CMAKE_INSTALL_DOCDIR})
# The copyright file in Debian's machine-readable form, with the licence's permission text from LICENSE
# (each line indented by one space, an empty line as " .").
string(FIND "${TIVLAN_LICENSE_TEXT}" "Permission is hereby granted" tivlan_permission_at)
string(SUBSTRING "${TIVLAN_LICENSE_TEXT}" ${tivlan_permission_at} -1 tivlan_permission)
string(STRIP "${tivlan_permission}" tivlan_permission)
string(REPLACE "\n\n" "\n.\n" tivlan_permission "${tivlan_permission}")
string(REPLACE "\n" "\n " TIVLAN_LICENSE_DEP5 " ${tivlan_permission}")
configure_file(${tivlan_share}/copyright.in ${tivlan_made}/doc/copyright @ONLY)
install(FILES ${tivlan_made}/doc/copyright DESTINATION ${CMAKE_INSTALL_DOCDIR})
# The changelog of the Ansible collection's package (scripts/package.sh makes that package).
configure_file(${tivlan_share}/ansible/changelog.in ${tivlan_made}/ansible/changelog @ONLY)

add_custom_target(tivlan_share_files ALL DEPENDS ${tivlan_made_files})

# The Debian package. Its dependencies are computed from the programs by dpkg-shlibdeps.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "receipt header programmer for fiscal receipt printers")
set(CPACK_PACKAGE_DESCRIPTION
    "Tivlan writes the receipt header of a fiscal receipt printer (the printing
unit of a cash register) over a serial line and reads it back: six header
lines printed at the top of every receipt and two lines of advertising text.
.
The package holds the window (tivlan), the same from the shell for one
register or many at once, with verification and exit codes for scripts
(tivlan-cli), and a printer stand-in on a pseudo-terminal for trying both
without a printer (tivlan-printer-sim).")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)  # tivlan_VERSION_ARCH.deb
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The window's fallback font, and Qt's Wayland plugin, with which the window opens in a Wayland session
# that has no X display; no program links either, so dpkg-shlibdeps cannot find them.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-liberation, qt6-wayland")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
set(CPACK_STRIP_FILES ON)
include(CPack)
