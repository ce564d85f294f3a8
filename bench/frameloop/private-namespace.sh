# Sourced by the benchmark's network scripts: stops the script unless it runs
# in a private network namespace (no adapter address outside 127.0.0.0/8),
# where changing routes and links touches nothing real.
# $1: what the script would do otherwise, for the message.
require_private_namespace() {
    if ip -4 addr show | grep -v ' 127\.' | grep -q 'inet '; then
        echo "not in a private network namespace: refusing to $1" >&2
        exit 2
    fi
}
