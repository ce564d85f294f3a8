#!/bin/sh
# Installs the build into a scratch prefix and checks what a desktop finds
# there with the desktop's own tools: the desktop entry, the AppStream
# metadata, the icons, the file types of the example map and show, and the
# program as their default handler. Every XDG folder points into the
# scratch folder; the user's own are never read or written.
#   check-install.sh BUILD_DIR EXAMPLES_DIR [CMAKE]
set -eu
build=$(cd "$1" && pwd)
examples=$2
cmake=${3:-cmake}
id=example.vantrell.Lumaweave4
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
prefix=$work/prefix
failures=0
fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}

"$cmake" --install "$build" --prefix "$prefix" >"$work/install.log" || { cat "$work/install.log" >&2; exit 1; }
share=$prefix/share
[ -x "$prefix/bin/lumaweave4" ] || fail "no program in $prefix/bin"
"$prefix/bin/lumaweave4" --version | grep -q '^Lumaweave4 ' || fail "the installed program does not tell its version"

desktop-file-validate "$share/applications/$id.desktop" || fail "desktop entry"
appstreamcli validate --no-net "$share/metainfo/$id.metainfo.xml" || fail "AppStream metadata"
[ -s "$share/man/man1/lumaweave4.1.gz" ] || fail "no manual page"

# A PNG's width and height, from its header.
png_size() {
    od -An -tu1 -j16 -N8 "$1" | awk '{ printf "%dx%d", $3 * 256 + $4, $7 * 256 + $8 }'
}
for icon in apps/$id mimetypes/application-x-lumaweave-map mimetypes/application-x-lumaweave-show; do
    [ -s "$share/icons/hicolor/scalable/$icon.svg" ] || fail "no scalable $icon"
    for size in 16 22 24 32 48 64 128 256; do
        png=$share/icons/hicolor/${size}x$size/$icon.png
        if [ ! -s "$png" ]; then
            fail "no $png"
        elif [ "$(png_size "$png")" != "${size}x$size" ]; then
            fail "$png is $(png_size "$png")"
        fi
    done
done

# A desktop of no particular kind, which xdg-mime answers from the
# shared-mime-info database itself; gio hides an entry whose program is
# not on the path.
mkdir -p "$work/home" "$work/files"
run() {
    env -u XDG_CURRENT_DESKTOP -u DESKTOP_SESSION -u KDE_FULL_SESSION -u GNOME_DESKTOP_SESSION_ID \
        HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" XDG_DATA_HOME="$work/home/.local/share" \
        XDG_CONFIG_DIRS="$work/xdg" XDG_DATA_DIRS="$share:/usr/share" PATH="$prefix/bin:$PATH" "$@"
}
run update-mime-database "$share/mime"
run update-desktop-database "$share/applications"

expect() {
    got=$(run "$@" 2>&1) || true
    [ "$got" = "$expected" ] || fail "$*: $got, not $expected"
}
# Known by name, and by content without one: as the program saves it and
# after a declaration another tool wrote.
cp "$examples/stage/stage.map" "$work/files/stage-plan"
{ echo '<?xml version="1.0" encoding="UTF-8"?>'; cat "$examples/stage/stage.sho"; } >"$work/files/evening-show"
for file in "$examples/stage/stage.map" "$work/files/stage-plan"; do
    expected=application/x-lumaweave-map expect xdg-mime query filetype "$file"
done
for file in "$examples/stage/stage.sho" "$work/files/evening-show"; do
    expected=application/x-lumaweave-show expect xdg-mime query filetype "$file"
done
for type in application/x-lumaweave-map application/x-lumaweave-show; do
    expected=$id.desktop expect xdg-mime query default $type
    default=$(run gio mime $type 2>&1 | head -n 1)
    case $default in
        *": $id.desktop") ;;
        *) fail "gio mime $type: $default" ;;
    esac
done

if [ "$failures" -ne 0 ]; then
    echo "$failures check(s) of the installed tree failed" >&2
    exit 1
fi
echo "installed tree: program, desktop entry, metadata, icons and file types as a desktop finds them"
