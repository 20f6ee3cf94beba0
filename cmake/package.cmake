# The Debian package (scripts/package): its library dependencies are computed
# by dpkg-shlibdeps from what the executable links, never typed by hand; only
# the data package of Qt's translations is named here.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME vimble)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "Vimble developers <vimble@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "floating panel of buttons that replay keys, texts and clicks")
# The summary above is the synopsis line; this is the long description.
string(CONCAT CPACK_DEBIAN_PACKAGE_DESCRIPTION
  "Vimble shows a narrow floating panel of buttons. One button starts a target\n"
  "program; every other button replays a stored sequence into it: key strokes\n"
  "and texts (Japanese included), timed waits, mouse clicks at recorded screen\n"
  "points, repeats, and a STOP button. It needs an X11 display (XWayland in a\n"
  "Wayland session).")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION x11)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Not a linked library: Qt's Japanese texts (qtbase_ja.qm), loaded at start.
# CPack adds the computed library dependencies to this list.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-translations-l10n")
# The sample command set drives xterm; the Japanese texts need a font that has them.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "xterm, fonts-noto-cjk | fonts-ipafont-gothic")
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
include(CPack)
