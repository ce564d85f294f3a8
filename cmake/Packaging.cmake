# The Debian package: what `cmake --install` installs, under /usr, with the
# packages it needs worked out from the program's libraries.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME lumaweave4)
set(CPACK_PACKAGE_VENDOR Vantrell)
set(CPACK_PACKAGE_CONTACT "Vantrell <support@vantrell.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "design light shows for networked LED fixtures")
# The summary is the control file's first line of the description, this the
# rest.
set(CPACK_PACKAGE_DESCRIPTION "Lumaweave 4 places fixtures on a map of the venue, groups them, lays out
effects on the rows of a timeline, previews them on the map and plays them
live, streaming the frames over Dravo, sACN and Art-Net and uploading shows
to stand-alone show controllers.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE https://vantrell.example/)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Loaded at run time, so no library of the program names them: the window
# system's plugin of the toolkit, and TLS for the show controllers.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins, libssl3")
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)
include(CPack)
