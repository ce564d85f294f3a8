#!/bin/sh
# Makes the README's picture, docs/main-window.png: the release build of the
# program under a virtual display, with the example map and show open and the
# show playing. It runs the program in a private network namespace where only
# loopback is up (the example's fixtures are loopback addresses anyway), with
# settings in a temporary home, and drives it with xdotool like a user.
# Needs xvfb, xdotool and imagemagick (installed if missing).
set -e
cd "$(dirname "$0")/.."
ROOT=$PWD
if [ -z "$LW_SCREENSHOT_INSIDE" ]; then
    ./tools/install-deps.sh
    for p in xvfb xdotool imagemagick; do
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" && continue
        SUDO=""; [ "$(id -u)" -ne 0 ] && SUDO="sudo"
        DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq xvfb xdotool imagemagick
        break
    done
    LAUNCHER=""
    command -v ccache >/dev/null 2>&1 && LAUNCHER="-DCMAKE_CXX_COMPILER_LAUNCHER=ccache"
    cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release -DLW_BUILD_TESTS=OFF $LAUNCHER >/dev/null
    cmake --build build -j"$(nproc)" --target lumaweave4
    mkdir -p docs
    exec unshare -rn env LW_SCREENSHOT_INSIDE=1 sh "$0" "$@"
fi

# Inside the namespace.
ip link set lo up
HOME=$(mktemp -d)
export HOME XDG_CONFIG_HOME="$HOME/.config" XDG_RUNTIME_DIR="$HOME/run"
mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
DISPLAY_NUMBER=${DISPLAY_NUMBER:-77}
Xvfb ":$DISPLAY_NUMBER" -screen 0 1600x1000x24 -nolisten tcp >/dev/null 2>&1 &
XVFB=$!
export DISPLAY=":$DISPLAY_NUMBER"
trap 'kill $APP $XVFB 2>/dev/null; rm -rf "$HOME"' EXIT
sleep 1

"$ROOT/build/src/app/lumaweave4" >/dev/null 2>&1 &
APP=$!
WINDOW=""
for _ in $(seq 1 40); do
    WINDOW=$(xdotool search --onlyvisible --name "Lumaweave" 2>/dev/null | tail -1) && [ -n "$WINDOW" ] && break
    sleep 0.5
done
[ -n "$WINDOW" ] || { echo "the main window did not appear" >&2; exit 1; }
sleep 3   # the splash screen closes itself

# Without a window manager the window takes the keyboard when clicked.
xdotool mousemove --window "$WINDOW" 700 500 click 1
xdotool key ctrl+m
sleep 2
xdotool type --delay 15 "$ROOT/examples/stage/stage.map"
xdotool key Return
sleep 3
xdotool mousemove --window "$WINDOW" 27 105 click 1      # the Show page
sleep 2
xdotool mousemove --window "$WINDOW" 700 300 click 1
xdotool key ctrl+o
sleep 2
xdotool type --delay 15 "$ROOT/examples/stage/stage.sho"
xdotool key Return
sleep 3
xdotool mousemove --window "$WINDOW" 700 300 click 1
xdotool key ctrl+0                                       # fit the map
xdotool key space                                        # play
sleep 6
import -window "$WINDOW" "$ROOT/docs/main-window.png"
echo "wrote docs/main-window.png"
