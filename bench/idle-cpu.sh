#!/bin/sh
# Usage: bench/idle-cpu.sh [BUILD_DIR]
#
# How much of a processor the program uses while nothing happens, at scale:
# the program of BUILD_DIR (build-release by default, a Release build) on an
# X screen of its own (Xvfb, 1920x1080, unix sockets only) under openbox,
# with its settings and files in a temporary folder. The generated
# installation (FIXTURES, 100,000 by default) and its show are made with the
# build's make_examples, opened through the program's menus and file dialogs
# (keys and clicks sent with xdotool), and the program left alone: IDLE_S
# seconds (20) on the Layout page with the map open, then IDLE_S on the Show
# page with the show open and stopped. Prints the processor time the process
# took in each, as a share of one processor. Waits up to LOAD_LIMIT_S (600)
# for each file to open. Run it inside a private network namespace: the
# Layout page sends frames to the installation's loopback addresses.
#   unshare -rn sh -c 'ip link set lo up && bench/idle-cpu.sh build-release'
# The program starts on the Layout page; the Show page's button is clicked
# where the tool bar puts it on this screen (SHOW_AT, x,y from the window's
# top left corner).
set -eu
cd "$(dirname "$0")/.."
BUILD=${1:-build-release}
FIXTURES=${FIXTURES:-100000}
IDLE_S=${IDLE_S:-20}
LOAD_LIMIT_S=${LOAD_LIMIT_S:-600}
SHOW_AT=${SHOW_AT:-30,113}
program=$BUILD/src/app/lumaweave4
makeExamples=$BUILD/tools/examples/make_examples
for tool in Xvfb openbox xdotool setpriv; do
    command -v "$tool" >/dev/null 2>&1 || { echo "$tool is not installed" >&2; exit 1; }
done
[ -x "$program" ] && [ -x "$makeExamples" ] || { echo "build $program and $makeExamples first" >&2; exit 1; }

work=$(mktemp -d)
server= manager= app=
cleanup() {
    for pid in $app $manager $server; do
        kill "$pid" 2>/dev/null && wait "$pid" 2>/dev/null
    done
    rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

QT_QPA_PLATFORM=offscreen "$makeExamples" --large "$FIXTURES" "$work/examples" >/dev/null
map=$work/examples/large/large.map
show=$work/examples/large/large.sho
[ -f "$map" ] && [ -f "$show" ] || { echo "make_examples wrote no large example" >&2; exit 1; }

orphaned="setpriv --pdeathsig TERM"
$orphaned Xvfb -displayfd 3 -nolisten tcp -screen 0 1920x1080x24 3>"$work/display" 2>"$work/server.log" &
server=$!
until grep -q '^[0-9]' "$work/display" 2>/dev/null; do sleep 0.1; done
DISPLAY=:$(head -n 1 "$work/display")
export DISPLAY
env HOME="$work" XDG_CONFIG_HOME="$work" $orphaned openbox --startup "touch $work/managing" >"$work/wm.log" 2>&1 &
manager=$!
until [ -e "$work/managing" ]; do sleep 0.1; done

# Settings, the single-instance lock and the user's files in the work folder.
mkdir -p "$work/home" "$work/tmp"
env HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" XDG_DATA_HOME="$work/home/.local/share" \
    TMPDIR="$work/tmp" QT_QPA_PLATFORM=xcb $orphaned "$program" >"$work/app.log" 2>&1 &
app=$!
window=$(xdotool search --sync --onlyvisible --name '^Lumaweave 4')
window=$(echo "$window" | head -n 1)
xdotool windowactivate --sync "$window" >/dev/null 2>&1 || true
sleep 3

# Processor ticks (user and system) of the program so far, all its threads.
ticks() {
    awk '{ print $14 + $15 }' "/proc/$app/stat"
}
# Opens a file with the given key through the file dialog it opens (its
# title given), and returns once the program has read it: the dialog and
# the progress dialogs are gone, and SETTLE_S (10) seconds have passed.
openFile() {
    xdotool key --window "$window" "$1"
    dialog=$(xdotool search --sync --onlyvisible --name "$2" | head -n 1)
    sleep 1
    xdotool type --window "$dialog" --delay 5 "$3"
    # The name's completion may take the first Return: sent again while
    # the dialog is still up.
    tries=0
    while xdotool search --onlyvisible --name "$2" >/dev/null 2>&1 && [ "$tries" -lt 5 ]; do
        xdotool key --window "$dialog" Return 2>/dev/null || true
        sleep 2
        tries=$((tries + 1))
    done
    # A Return whose window closed on its press is never released there:
    # the key would stay down and repeat into the idle page.
    xdotool keyup Return 2>/dev/null || true
    waited=0
    while xdotool search --onlyvisible --name "$2|^Loading|^Clearing|^Opening" >/dev/null 2>&1; do
        sleep 1
        waited=$((waited + 1))
        [ "$waited" -lt "$LOAD_LIMIT_S" ] || { echo "the file did not open in time" >&2; exit 1; }
    done
    sleep "${SETTLE_S:-10}"
}
click() {
    xdotool mousemove --window "$window" "${1%,*}" "${1#*,}" click 1
}
measure() {
    sleep 5
    start=$(ticks)
    sleep "$IDLE_S"
    end=$(ticks)
    awk -v t=$((end - start)) -v hz="$(getconf CLK_TCK)" -v s="$IDLE_S" -v page="$1" -v n="$FIXTURES" \
        'BEGIN { printf "%s page, %d fixtures, idle: %.1f %% of one processor over %d s\n", page, n, 100 * t / hz / s, s }'
}

openFile ctrl+m 'Select a Map' "$map"
measure Layout
click "$SHOW_AT"
sleep 2
openFile ctrl+o 'Select A Show File' "$show"
measure Show
