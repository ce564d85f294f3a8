#!/bin/sh
# Usage: expect-race-report.sh program [--argument A]... [text...]
#
# Runs a program that races between threads on purpose, built with
# ThreadSanitizer (with the arguments given), and passes only when the
# checker reported a data race whose report names every text given (the
# racing functions, the thread): a program that ends cleanly means the
# checker, or its suppressions, let the race pass unseen.
set -u

if [ $# -lt 1 ]; then
    echo "usage: $0 program [--argument A]... [text...]" >&2
    exit 2
fi
program=$1
shift
arguments=""
while [ $# -ge 2 ] && [ "$1" = "--argument" ]; do
    arguments="$arguments $2"
    shift 2
done

output=$(mktemp)
trap 'rm -f "$output"' EXIT
# shellcheck disable=SC2086
"$program" $arguments >"$output" 2>&1
status=$?
cat "$output"

if [ "$status" -eq 0 ]; then
    echo "FAIL: $program ended cleanly: the thread checker reported no race" >&2
    exit 1
fi
if ! grep -q 'WARNING: ThreadSanitizer: data race' "$output"; then
    echo "FAIL: $program exited with $status without a data race report" >&2
    exit 1
fi
for text in "$@"; do
    if ! grep -qF -- "$text" "$output"; then
        echo "FAIL: the report does not name $text" >&2
        exit 1
    fi
done
echo "PASS: the thread checker reported the race (exit status $status)"
