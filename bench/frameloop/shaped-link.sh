#!/bin/sh
# Runs the frame loop benchmark over a slow link: a veth pair whose far end
# lies in a network namespace that this script makes for it, its near end
# shaped with a token bucket (tc tbf) to RATE, so that a large installation's
# frames need more than the link carries. The benchmark sends to the link's
# subnet (198.18.0.0/16, of the range set aside for benchmarking networks)
# only, which exists in these two namespaces alone.
# Only inside a private network namespace, e.g.
#   unshare -rn sh -c 'ip link set lo up && bench/frameloop/shaped-link.sh build-release/bench/frameloop/bench_frameloop --timer --seconds 45 --fixtures 100000'
# RATE (default 50mbit), BURST (default 32kb) and LATENCY (default 50ms, the
# longest a datagram may wait in the link's queue: the queue holds RATE x
# LATENCY, what does not fit is dropped) shape the link. Afterwards it prints
# what the link's queue sent and dropped and what arrived at the far end.
set -eu
bench="$1"
shift
. "$(dirname "$0")/private-namespace.sh"
require_private_namespace "add a link"
rate="${RATE:-50mbit}"
burst="${BURST:-32kb}"
latency="${LATENCY:-50ms}"
near=198.18.0.1
far=198.18.255.254
subnet=198.18.0.0/16

# The far end: a network namespace of its own, held open by a sleeping process.
unshare -n sleep 86400 &
far_pid=$!
trap 'kill "$far_pid" 2>/dev/null || true' EXIT INT TERM
while [ "$(readlink "/proc/$far_pid/ns/net")" = "$(readlink /proc/self/ns/net)" ]; do
    sleep 0.05
done

ip link add lwshape0 type veth peer name lwshape1 netns "$far_pid"
# The far end takes the datagrams in and drops them at its IP layer (it
# forwards nothing and owns none of the supplies' addresses), as cheaply as
# a receiver can; its interface counts what crossed the link.
nsenter -t "$far_pid" -n sh -c "ip link set lo up && ip addr add $far/16 dev lwshape1 && ip link set lwshape1 up"
# The supplies' addresses all lie behind the far end, so one neighbour
# entry serves them all.
ip addr add "$near/32" dev lwshape0
ip link set lwshape0 up
ip route add "$far/32" dev lwshape0
ip route add "$subnet" via "$far" dev lwshape0
tc qdisc add dev lwshape0 root tbf rate "$rate" burst "$burst" latency "$latency"
echo "link: $near -> $subnet, tbf rate $rate burst $burst latency $latency"

"$bench" --link "$near/16" "$@"

echo "link queue:"
tc -s qdisc show dev lwshape0
echo "far end:"
nsenter -t "$far_pid" -n ip -s link show lwshape1
