#!/bin/sh
# Installs what is missing, builds a release build and starts the application.
set -e
cd "$(dirname "$0")/.."
./tools/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release -DLW_BUILD_TESTS=OFF
cmake --build build -j"$(nproc)"
exec ./build/src/app/lumaweave4 "$@"
