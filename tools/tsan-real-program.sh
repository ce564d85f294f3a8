#!/bin/sh
# The real program, built with the thread checker, for a scripted minute on
# a virtual X screen of 1366 x 768 under a real window manager (openbox), so
# that paths only a real window takes are checked too: the example map
# opened, a group selected, its fixtures dragged and the drag undone, the
# Show page, the example show opened and played (Live Preview sends its
# frames on loopback), an effect clicked, the Layout, Network and Show pages
# switched during play, another group selected, played again, paused and
# quit. xdotool drives it as a user would, through the X server; the clicks
# are placed on the window as the program lays it out at that size.
#
# Fails when the checker reports anything (the reports are printed), when
# the window or a file dialog does not come up, or when the program does
# not end by itself. Screenshots of the steps are left in
# BUILD/tsan-real-program/ to look at.
#   tools/tsan-real-program.sh [build folder, build-tsan by default]
# Run it where only loopback is up (tools/run-tsan-stress.sh --all does).
set -u
cd "$(dirname "$0")/.."
root=$PWD

if [ "${1:-}" != "--on-screen" ]; then
    build=${1:-build-tsan}
    case "$build" in
    /*) ;;
    *) build="$root/$build" ;;
    esac
    program="$build/src/app/lumaweave4"
    if [ ! -x "$program" ]; then
        echo "FAIL: $program is not built" >&2
        exit 1
    fi
    shots="$build/tsan-real-program"
    rm -rf "$shots"
    mkdir -p "$shots"
    exec tests/common/run-with-window-manager.sh 1366x768 "$0" --on-screen "$program" "$shots"
fi
program=$2
shots=$3

for tool in xdotool scrot; do
    if ! command -v "$tool" >/dev/null 2>&1; then
        echo "FAIL: $tool is not installed (tools/install-deps.sh installs it)" >&2
        exit 1
    fi
done

# Generous waits: the checker slows the program down many times over.
start_limit=300
dialog_limit=120
quit_limit=180

work=$(mktemp -d) || exit 1
log="$work/program.log"
pid=
cleanup() {
    [ -n "$pid" ] && kill "$pid" 2>/dev/null && wait "$pid" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT

fail() {
    echo "FAIL: $*" >&2
    scrot -o "$shots/failed.png" 2>/dev/null
    echo "--- the program's output:" >&2
    cat "$log" >&2
    # Where a program that still runs stands: its threads and what each waits in.
    if [ -n "$pid" ] && [ -d "/proc/$pid" ]; then
        echo "--- its threads (name, wait channel):" >&2
        for task in /proc/"$pid"/task/*; do
            echo "$(cat "$task/comm" 2>/dev/null) $(cat "$task/wchan" 2>/dev/null)" >&2
        done
    fi
    exit 1
}

# The first visible window named exactly $1, waited for up to $2 seconds.
await_window() {
    timeout "$2" xdotool search --sync --onlyvisible --name "^$1\$" 2>/dev/null | head -n 1
}

await_gone() {
    waited=0
    while xdotool search --onlyvisible --name "^$1\$" >/dev/null 2>&1; do
        [ "$waited" -ge "$2" ] && fail "the window \"$1\" did not close"
        sleep 1
        waited=$((waited + 1))
    done
}

# Opens a file through the program's own dialog, which the shortcut brings up.
open_file() {
    xdotool windowactivate --sync "$window"
    xdotool key "$1"
    dialog=$(await_window "$2" "$dialog_limit")
    [ -n "$dialog" ] || fail "the dialog \"$2\" did not come up"
    xdotool windowactivate --sync "$dialog"
    xdotool type --delay 20 "$3"
    xdotool key Return
    await_gone "$2" "$dialog_limit"
    await_gone "Loading Map" 300
    sleep 6
}

# A click at a point of the window's client area, as laid out at 1364 x 743.
click() {
    xdotool mousemove --window "$window" "$1" "$2" click 1
    sleep "${3:-2}"
}

# Every report, not only the first; the checker's exit status says there were any.
export TSAN_OPTIONS="halt_on_error=0:second_deadlock_stack=1:suppressions=$root/tools/tsan.supp"
export QT_QPA_PLATFORM=xcb LC_ALL=C.UTF-8 LW_NETWORK_ADAPTERS=127.0.0.0/8
# Settings and files of the run, never the user's.
mkdir -p "$work/home" "$work/runtime"
chmod 700 "$work/runtime"
HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" XDG_DATA_HOME="$work/home/.local/share" \
    XDG_CACHE_HOME="$work/home/.cache" XDG_RUNTIME_DIR="$work/runtime" \
    "$program" >"$log" 2>&1 &
pid=$!

window=$(await_window "Lumaweave 4" "$start_limit")
[ -n "$window" ] || fail "the main window did not come up"
# The size the clicks are placed for: the screen's, less the window's frame.
eval "$(xdotool getwindowgeometry --shell "$window")"
if [ "$WIDTH" != 1364 ] || [ "$HEIGHT" != 743 ]; then
    xdotool windowsize --sync "$window" 1364 743
fi
sleep 5

examples="$root/examples/stage"
open_file ctrl+m "Select a Map" "$examples/stage.map"
scrot -o "$shots/1-map.png"
# Front Washes, its first fixture dragged up, the drag undone; Side Floods.
click 149 371
xdotool mousemove --window "$window" 577 538 mousedown 1
for y in 534 528 520 510 500; do
    xdotool mousemove --window "$window" 589 "$y"
    sleep 0.3
done
xdotool mouseup 1
sleep 2
scrot -o "$shots/2-moved.png"
xdotool key ctrl+z
sleep 2
click 136 485

# The Show page, the show, played; an effect; pages switched while it plays.
click 31 113 4
open_file ctrl+o "Select A Show File" "$examples/stage.sho"
click 614 550 15
scrot -o "$shots/3-playing.png"
click 491 628 3
click 31 55 4
click 134 561
click 31 170 4
click 31 113 4
click 614 550 10
scrot -o "$shots/4-played-again.png"
click 614 550 3

xdotool windowactivate --sync "$window"
xdotool key ctrl+q
waited=0
while kill -0 "$pid" 2>/dev/null; do
    [ "$waited" -ge "$quit_limit" ] && fail "the program did not end after Ctrl+Q"
    sleep 1
    waited=$((waited + 1))
done
wait "$pid"
status=$?
pid=

if grep -q 'ThreadSanitizer' "$log"; then
    cat "$log" >&2
    echo "FAIL: the thread checker reported on the real program" >&2
    exit 1
fi
if [ "$status" -ne 0 ]; then
    cat "$log" >&2
    echo "FAIL: the program ended with status $status" >&2
    exit 1
fi
echo "PASS: a minute of the real program on X without a report of the thread checker"
