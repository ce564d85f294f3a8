#!/bin/sh
# Installs the Debian 12 packages the build, the tests and the application need.
# libssl3 is Qt's TLS backend (controller HTTPS); the tests make their
# certificates with the openssl program. libpcre2-dev: the side panels' search
# matches through PCRE2 itself. xvfb and openbox: the dialogs-on-screen test
# also runs on a virtual X screen under a real window manager. The show's
# music: libsndfile decodes it, Qt Multimedia plays it through the sound
# server; the end-to-end test of its timing starts a PulseAudio server of its
# own and records it with parec (pulseaudio-utils). libaubio-dev: the music's
# beats and onsets. The install and package tests check the desktop files with
# desktop-file-utils, appstream, shared-mime-info, xdg-utils (which asks
# libfile-mimeinfo-perl's mimetype on a desktop of no particular kind) and gio
# (libglib2.0-bin); cpack works out the package's dependencies with dpkg-dev's
# dpkg-shlibdeps.
# xdotool and scrot: the thread-checked run of the real program on X drives it
# and keeps screenshots of its steps (tools/tsan-real-program.sh).
set -e
PKGS="cmake ninja-build g++ qt6-base-dev qt6-svg-dev qt6-5compat-dev libgl-dev \
      qt6-qpa-plugins fonts-liberation fonts-dejavu-core fonts-open-sans \
      fonts-urw-base35 iproute2 util-linux libssl3 openssl libpcre2-dev \
      xvfb openbox pkg-config libsndfile1-dev qt6-multimedia-dev pulseaudio pulseaudio-utils \
      libaubio-dev desktop-file-utils appstream shared-mime-info xdg-utils libfile-mimeinfo-perl \
      libglib2.0-bin dpkg-dev \
      xdotool scrot"
missing=""
for p in $PKGS; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing="$missing $p"
done
[ -z "$missing" ] && exit 0
SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO="sudo"
$SUDO apt-get update -qq
DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq $missing
