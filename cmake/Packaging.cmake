# The Debian package of both programs (`cpack -G DEB` in the build folder, or the `package`
# target): what `cmake --install` puts under /usr, with the libraries the programs really link
# against as its dependencies (dpkg-shlibdeps reads them from the binaries).
# `apt install ./korvath_*.deb` installs it; the system's triggers register the desktop entry,
# the MIME type and the icon.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME korvath)
set(CPACK_PACKAGE_VENDOR "Halvorn Software")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "HD DVD EVO and DVD VOB demuxer: window (korvath) and command line (korvath-cli)")
set(CPACK_PACKAGE_DESCRIPTION
    "Reads an HD DVD .EVO file (or a DVD .VOB), reports the video, audio and subpicture streams in it and writes the chosen ones to elementary-stream files, following a feature split over two files. Reads the disc's playlist for stream names and chapters, and writes a filtered, renumbered copy of the source.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT) # korvath_VERSION_ARCH.deb
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "Halvorn Software")
set(CPACK_DEBIAN_PACKAGE_SECTION video)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
include(CPack)
