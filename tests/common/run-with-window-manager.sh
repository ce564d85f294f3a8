#!/bin/sh
# Usage: run-with-window-manager.sh WIDTHxHEIGHT program [arguments...]
#
# Runs a test program on an X screen of its own (Xvfb, WIDTHxHEIGHT) under a
# real window manager (openbox), with Qt's xcb platform: there windows get
# the frames and title bars a user sees, which the offscreen platform never
# gives them. The server and the window manager end with the program, however
# it ends. A missing server or window manager fails the run: tools/install-deps.sh
# installs both.
set -u

if [ $# -lt 2 ]; then
    echo "usage: $0 WIDTHxHEIGHT program [arguments...]" >&2
    exit 2
fi
size=$1
shift

for tool in Xvfb openbox setpriv; do
    if ! command -v "$tool" >/dev/null 2>&1; then
        echo "FAIL: $tool is not installed (tools/install-deps.sh installs it)" >&2
        exit 1
    fi
done

# Generous: only a server or window manager that never comes up ends it.
start_limit=300 # tenths of a second

work=$(mktemp -d) || exit 1
server=
manager=
program=

stop() {
    [ -n "$1" ] && kill "$1" 2>/dev/null && wait "$1" 2>/dev/null
}

cleanup() {
    stop "$program"
    stop "$manager"
    stop "$server"
    rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 129' HUP
trap 'exit 130' INT
trap 'exit 143' TERM

# Waits until the command after the first three arguments succeeds, as long
# as process $1 (named $2, its output in file $3) runs, and at most start_limit.
await() {
    pid=$1 name=$2 log=$3
    shift 3
    waited=0
    until "$@"; do
        if ! kill -0 "$pid" 2>/dev/null || [ "$waited" -ge "$start_limit" ]; then
            echo "FAIL: $name did not start:" >&2
            cat "$log" >&2
            exit 1
        fi
        sleep 0.1
        waited=$((waited + 1))
    done
}

# Each process started here also dies with this script if it is killed
# outright (as a test that times out is), so that no server outlives its run.
orphaned="setpriv --pdeathsig TERM"

# The server chooses a free display itself and writes its number once it
# takes clients, so runs in parallel never meet on one display. Unix sockets
# only: the tests run where loopback is the only network.
$orphaned Xvfb -displayfd 3 -nolisten tcp -screen 0 "${size}x24" 3>"$work/display" 2>"$work/server.log" &
server=$!
await "$server" Xvfb "$work/server.log" grep -q '^[0-9]' "$work/display"
DISPLAY=:$(head -n 1 "$work/display")
export DISPLAY

# The window manager's own defaults, not a user's settings; it runs the
# start-up command once it manages the screen.
env HOME="$work" XDG_CONFIG_HOME="$work" $orphaned openbox --startup "touch $work/managing" \
    >"$work/manager.log" 2>&1 &
manager=$!
await "$manager" openbox "$work/manager.log" test -e "$work/managing"

# Waited for in the background, so that a signal ends the run at once.
export QT_QPA_PLATFORM=xcb
$orphaned "$@" &
program=$!
wait "$program"
status=$?
program=
exit "$status"
