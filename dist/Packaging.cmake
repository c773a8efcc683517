# The Debian package: `cpack -G DEB` in the build folder, or `make package`.
# Its contents are the install layout under /usr; the dependencies on shared
# libraries (Qt's among them) come from dpkg-shlibdeps.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME ravolk)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Ravolk maintainers")
set(CPACK_PACKAGE_CONTACT "Ravolk maintainers <maintainers@users.noreply.c-seed-0829ca2a.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "archive many folders in one run, each into an LZH archive of its own")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE ${RAVOLK_HOMEPAGE})
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Japanese texts of Qt's standard dialogs, and the faces that stand in for
# the program's design font.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS
    "qt6-translations-l10n, fonts-ipafont-mincho, fonts-ipafont-gothic")
# CPack puts the summary first and indents these lines.
set(CPACK_PACKAGE_DESCRIPTION
    "Ravolk collects folders in a batch list and archives every one of them into
one LZH archive named after it, in one output folder. It keeps a run log,
job-list files and its settings between runs.

The package holds the desktop program ravolk, the window-free front end
ravolk-batch, and Ravolk's own LZH archiver library with its command-line
tool unlha; lhasa, 7-Zip and bsdtar open the archives it writes.")

include(CPack)
