#!/bin/sh
# Remakes the example installation and show under examples/stage from the
# generator in tools/examples (a release build in build/, as run-app.sh
# makes). Nothing is sent anywhere: the program only writes files.
set -e
cd "$(dirname "$0")/.."
./tools/install-deps.sh
LAUNCHER=""
command -v ccache >/dev/null 2>&1 && LAUNCHER="-DCMAKE_CXX_COMPILER_LAUNCHER=ccache"
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release -DLW_BUILD_TESTS=OFF $LAUNCHER >/dev/null
cmake --build build -j"$(nproc)" --target make_examples
QT_QPA_PLATFORM=offscreen ./build/tools/examples/make_examples examples/stage
