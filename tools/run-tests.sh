#!/bin/sh
# Installs what is missing, builds with AddressSanitizer and UBSan, and runs
# every test. The tests run in a private network namespace (loopback only)
# whenever the machine allows it, so nothing reaches a real adapter.
set -e
cd "$(dirname "$0")/.."
./tools/install-deps.sh
BUILD=${BUILD_DIR:-build-tests}
# A compiler cache, where one is installed, makes rebuilds of unchanged sources free.
LAUNCHER=""
command -v ccache >/dev/null 2>&1 && LAUNCHER="-DCMAKE_CXX_COMPILER_LAUNCHER=ccache"
# Line tables are all the sanitizers' reports need: full debug information
# would make every test program several times larger and slower to link.
cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DLW_SANITIZE=ON \
      -DLW_BUILD_BENCHMARKS=OFF -DCMAKE_CXX_FLAGS="-O1" -DCMAKE_CXX_FLAGS_DEBUG="-g1" $LAUNCHER
cmake --build "$BUILD" -j"$(nproc)"
export QT_QPA_PLATFORM=offscreen
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:detect_stack_use_after_return=0
export LSAN_OPTIONS=suppressions="$PWD/tools/lsan.supp":print_suppressions=0
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
CTEST="ctest --test-dir $BUILD --output-on-failure -j$(nproc)"
if unshare -rn true 2>/dev/null; then
    exec unshare -rn sh -c "ip link set lo up && $CTEST"
fi
echo "unshare not available: running the tests in the current network namespace" >&2
exec $CTEST
