#!/bin/sh
# Runs the frame loop benchmark with the loopback network "unplugged" for a
# while: the route to 127.0.0.0/8 is removed, so every send fails with
# "network unreachable", then restored. Only inside a private network
# namespace, e.g.
#   unshare -rn sh -c 'ip link set lo up && bench/frameloop/link-down.sh build-release/bench/frameloop/bench_frameloop --timer --seconds 20'
# DOWN_AFTER (default 5) and DOWN_FOR (default 5) are seconds after the
# frames start.
set -eu
bench="$1"
shift
. "$(dirname "$0")/private-namespace.sh"
require_private_namespace "change routes"
down_after="${DOWN_AFTER:-5}"
down_for="${DOWN_FOR:-5}"
"$bench" "$@" | while IFS= read -r line; do
    printf '%s\n' "$line"
    if [ "$line" = "frames start" ]; then
        (
            sleep "$down_after"
            ip route del local 127.0.0.0/8 dev lo table local
            echo "link down" >&2
            sleep "$down_for"
            ip route add local 127.0.0.0/8 dev lo table local proto kernel scope host src 127.0.0.1
            echo "link up" >&2
        ) &
    fi
done
wait
