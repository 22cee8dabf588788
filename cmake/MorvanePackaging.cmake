# SPDX-License-Identifier: GPL-3.0-or-later
# `cpack -G DEB` in the build dir (`make package`): one Debian package, morvane, with
# whatever the install rules put under the prefix. Dependencies come from the binaries.

set(MORVANE_MAINTAINER "Morvane maintainers <maintainers@morvane.invalid>"
    CACHE STRING "Maintainer field of the Debian package")

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME morvane)
set(CPACK_PACKAGE_VENDOR "Morvane")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT ${MORVANE_MAINTAINER})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "set operations on lists of identifiers such as ICCIDs")
set(CPACK_PACKAGE_DESCRIPTION
"Morvane is a desktop tool for people who handle lists of identifiers, above all
the ICCIDs printed on SIM cards. Paste two lists into windows A and B and get,
each in a new window, their intersection, union, A minus B, B minus A, or the
complement of the intersection. Every list window can also cut lines to 19
characters, complete them to 20 with a Luhn check digit and sort away repeats.

The command-line companion morvane-sets runs the same operations on files and
pipes.")
# Binaries without their debug information: the build dir keeps it.
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Added to what dpkg-shlibdeps finds: the SVG icons are drawn by Qt SVG's plugins,
# which no binary links; Qt's own texts (message-box buttons, window menus) are
# loaded in Chinese from the translations package. (Workbooks' libzip4 and libexpat1
# come from dpkg-shlibdeps, with their versions; scripts/check-package.sh checks them.)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libqt6svg6, qt6-translations-l10n")
# The windows speak Chinese: without a CJK font their texts are empty boxes.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-wqy-microhei | fonts-noto-cjk")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)

# No source package: the repository is the source.
set(CPACK_SOURCE_GENERATOR "")
include(CPack)
