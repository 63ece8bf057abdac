# What `cmake --install` puts on the machine, and the Debian package made of
# it (`cpack -G DEB` in the build folder). Everything the programs read sits
# in <prefix>/lib/zelvori; `zelvori` and `zelvori-cli` are reachable from
# PATH through links in <prefix>/bin; the menu entry and the icons go to the
# XDG places under <prefix>/share.

set(zelvori_programs linesim zelvori-cli)
if(ZELVORI_GUI)
  list(APPEND zelvori_programs Zelvori Kestrany Tempryn zelvori-billing-demo)
endif()
install(TARGETS ${zelvori_programs} RUNTIME DESTINATION "${ZELVORI_INSTALL_DIR}")

# Relative links, so that the tree works wherever it is unpacked. The
# programs find their folder through /proc/self/exe, which names the target.
set(zelvori_links "${CMAKE_BINARY_DIR}/install-links")
file(MAKE_DIRECTORY "${zelvori_links}")
file(RELATIVE_PATH zelvori_up "/root/${CMAKE_INSTALL_BINDIR}" "/root/${ZELVORI_INSTALL_DIR}")
set(zelvori_linked zelvori-cli)
if(ZELVORI_GUI)
  list(APPEND zelvori_linked Zelvori)
endif()
foreach(program IN LISTS zelvori_linked)
  string(TOLOWER "${program}" command)
  file(CREATE_LINK "${zelvori_up}/${program}" "${zelvori_links}/${command}" SYMBOLIC)
  install(FILES "${zelvori_links}/${command}" DESTINATION "${CMAKE_INSTALL_BINDIR}")
endforeach()

# The Debian package.
set(CPACK_GENERATOR "DEB")
set(CPACK_PACKAGE_NAME "zelvori")
set(CPACK_PACKAGE_VENDOR "Zelvori")
set(CPACK_PACKAGE_CONTACT "Zelvori maintainers <maintainers@zelvori.org>")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${CPACK_PACKAGE_CONTACT}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "times and prices dial-up sessions by the pulse")
# In lines of at most 80 characters: CPack puts the summary above them and
# indents each, and Debian wants the extended description that narrow.
string(JOIN "\n" CPACK_PACKAGE_DESCRIPTION
  "Zelvori notices when a dial-up connection comes up, times it to the second"
  "and prices it as the operator bills it, pulse by pulse, from tariff files."
  "It writes every session to a monthly invoice file and lists, totals and"
  "prints invoices. A user manual in Romanian (citeste.pdf) and a manual page"
  "for each program come with it.")
set(CPACK_DEBIAN_PACKAGE_SECTION "net")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
# The package installs into /usr, and the menu entry's path is written at
# install time: DESTDIR keeps that path /usr rather than the staging folder.
set(CPACK_SET_DESTDIR ON)
set(CPACK_INSTALL_PREFIX "/usr")
set(CPACK_PACKAGING_INSTALL_PREFIX "/usr")
# The libraries the programs link name their packages (dpkg-shlibdeps).
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Loaded at run time, so no linked library names them: the sound backend
# and the desktop's file openers.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS
  "gstreamer1.0-plugins-base, gstreamer1.0-plugins-good, xdg-utils")
# Only the data goes: the programs' own debug sections stay out.
set(CPACK_STRIP_FILES ON)
include(CPack)
