#!/bin/sh
# Installs what is missing, builds a release build and starts the application.
set -e
cd "$(dirname "$0")/.."
./tools/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release -DLW_BUILD_TESTS=OFF
cmake --build build -j"$(nproc)"
if [ ! -x ./build/src/app/lumaweave4 ]; then
    echo "There is no application program yet: what builds so far is the test suite (tools/run-tests.sh) and the benchmark bench/frameloop." >&2
    exit 1
fi
exec ./build/src/app/lumaweave4 "$@"
