# The Debian package: what `cmake --install` puts, under /usr, with the libraries the programs
# link found by dpkg-shlibdeps, so the Depends line follows the build instead of a list kept by hand.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME tavelo)
set(CPACK_PACKAGE_VENDOR "The Tavelo developers")
set(CPACK_PACKAGE_CONTACT "The Tavelo developers <hello@tavelo.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "desktop calendar and notebook with lunar dates, notes, ledger and reminders")
set(CPACK_PACKAGE_DESCRIPTION
    "Tavelo shows a month calendar with Chinese lunar dates, solar terms, festivals and days off
(休/班). On each day it keeps notes, ledger entries and reminders, which may repeat by the solar
or the lunar calendar and are announced through the desktop's notifications. It searches every
entry, shows a year's ledger, imports and exports iCalendar files and the ledger as CSV, and
backs up its data every day. The terminal commands tavelo cal, agenda, add, search, ledger,
export, import and backup run without a display.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE https://tavelo.org/)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The pages are drawn in Chinese; without a CJK font every character is a box.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-noto-cjk | fonts-wqy-microhei | fonts-droid-fallback")
include(CPack)
