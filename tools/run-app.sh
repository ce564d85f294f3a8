#!/bin/sh
# Installs what is missing, builds a release build and starts the application.
# On a machine with a real network the application sends lighting data to the
# fixtures of the open map; see the README for starting it without a network.
set -e
cd "$(dirname "$0")/.."
./tools/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release -DLW_BUILD_TESTS=OFF
cmake --build build -j"$(nproc)"
exec ./build/src/app/lumaweave4 "$@"
