# The Debian package (scripts/package.sh): the program, its resources, the launcher entry,
# icons and metadata under /usr. The libraries the program links are found by
# dpkg-shlibdeps; those it opens only when first needed (FFmpeg for sound and video,
# libavdevice for webcams, librsvg for SVG pictures) and the fonts it draws with are named
# here, because no tool can see them.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME quibo)
set(CPACK_PACKAGE_VENDOR "The Quibo developers")
set(CPACK_PACKAGE_CONTACT "The Quibo developers <quibo@users.noreply.github.com>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "stage a convincing fake incoming call")
set(CPACK_PACKAGE_DESCRIPTION
    "Quibo rings your phone with a call that is not there. Prepare the caller, one of\n\
twelve call styles, a ringtone, a voice or video message and the pictures, pick a\n\
delay, and the call screen rings, answers and counts the call time until you hang up.\n\
For Linux phones and desktops (a phone-shaped window).")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE https://github.com/quibo/quibo)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS
    "libavcodec59, libavformat59, libavutil57, libswresample4, libswscale6, librsvg2-2, \
fonts-inter, fonts-noto-color-emoji, libpulse0 | libasound2")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "libavdevice59, libglib2.0-bin, xdg-utils")
include(CPack)
