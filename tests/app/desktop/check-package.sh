#!/bin/sh
# Makes the Debian package of the build the tests ran on, as cpack makes the
# release's (no second build: cpack installs what is built), and looks
# inside: its control fields and the dependencies worked out from the
# program's libraries, its files and their owners and modes, unpacked into a
# scratch root, and the unpacked program telling its version.
#   check-package.sh BUILD_DIR CPACK
set -eu
build=$(cd "$1" && pwd)
cpack=$2
id=example.vantrell.Lumaweave4
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}

# zstd, fast: the test build's program is large, and this package is only looked at.
(cd "$work" && "$cpack" --config "$build/CPackConfig.cmake" -B "$work/out" \
    -D CPACK_DEBIAN_COMPRESSION_TYPE=zstd >"$work/cpack.log" 2>&1) || { cat "$work/cpack.log" >&2; exit 1; }
set -- "$work"/out/*.deb
[ $# -eq 1 ] && [ -f "$1" ] || { echo "cpack made no single package: $*" >&2; cat "$work/cpack.log" >&2; exit 1; }
deb=$1
case $(basename "$deb") in
    lumaweave4_*_"$(dpkg --print-architecture)".deb) ;;
    *) fail "package file named $(basename "$deb")" ;;
esac

dpkg-deb --info "$deb" >"$work/info"
field() {
    sed -n "s/^ $1: //p" "$work/info"
}
[ "$(field Package)" = lumaweave4 ] || fail "package name $(field Package)"
[ -n "$(field Maintainer)" ] || fail "no maintainer"
depends=$(field Depends)
echo "Depends: $depends"
# Worked out from the program's libraries, beside those it loads at run time.
for package in libc6 libstdc++6 libqt6core6 libqt6gui6 libqt6widgets6 libqt6network6 libqt6svg6 \
               qt6-qpa-plugins libssl3; do
    echo "$depends" | tr ',' '\n' | sed 's/^ *//; s/ .*//' | grep -qx "$package" \
        || fail "Depends names no $package"
done
dpkg-deb --info "$deb" md5sums >/dev/null || fail "no md5sums"

# Everything root's, nothing writable by others.
dpkg-deb --contents "$deb" >"$work/contents"
awk '$2 != "root/root" || substr($1, 6, 1) == "w" || substr($1, 9, 1) == "w"' "$work/contents" >"$work/odd"
[ ! -s "$work/odd" ] || fail "owners or modes: $(cat "$work/odd")"

root=$work/root
dpkg -x "$deb" "$root"
for file in usr/share/applications/$id.desktop usr/share/metainfo/$id.metainfo.xml \
            usr/share/mime/packages/$id.xml usr/share/icons/hicolor/scalable/apps/$id.svg \
            usr/share/icons/hicolor/48x48/apps/$id.png usr/share/icons/hicolor/256x256/apps/$id.png \
            usr/share/icons/hicolor/128x128/mimetypes/application-x-lumaweave-map.png \
            usr/share/man/man1/lumaweave4.1.gz usr/share/doc/lumaweave4/copyright \
            usr/share/doc/lumaweave4/changelog.gz; do
    [ -s "$root/$file" ] || fail "no $file"
done
[ -x "$root/usr/bin/lumaweave4" ] || fail "no program in usr/bin"
"$root/usr/bin/lumaweave4" --version | grep -q '^Lumaweave4 ' || fail "the unpacked program does not tell its version"
grep -q '^Exec=lumaweave4 %F$' "$root/usr/share/applications/$id.desktop" || fail "desktop entry's command"

if [ "$failures" -ne 0 ]; then
    echo "$failures check(s) of the package failed" >&2
    exit 1
fi
echo "package: $(basename "$deb"), its dependencies and files as Debian wants them"
