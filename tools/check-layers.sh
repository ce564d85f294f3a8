#!/bin/sh
# The main window's folder is the top wiring layer: no library below it, and
# no test of one, may include its headers. (The benchmark programs sit beside
# the application at the top, like its main.) Prints each offending include
# and fails if there is any.
cd "$(dirname "$0")/.."
found=$(grep -rnE '^[[:space:]]*#[[:space:]]*include[[:space:]]*[<"]app/' \
            --include='*.h' --include='*.cpp' src tests \
        | grep -vE '^(src|tests)/app/')
if [ -n "$found" ]; then
    echo "Headers of app/ included from below it:" >&2
    echo "$found" >&2
    exit 1
fi
exit 0
