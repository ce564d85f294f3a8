#!/bin/sh
# Builds the frame threads' tests with ThreadSanitizer in a build of its own
# (build-tsan) and runs them: the frame pool's own test and the stress of
# both engines' frames beside the GUI's pages, selections, plays, seeks and
# edits. Any report of a race or a lock-order inversion fails the run. In a
# private network namespace (loopback only) where the machine allows it.
#   tools/run-tsan-stress.sh [extra ctest arguments]
set -e
cd "$(dirname "$0")/.."
BUILD=${BUILD_DIR:-build-tsan}
LAUNCHER=""
command -v ccache >/dev/null 2>&1 && LAUNCHER="-DCMAKE_CXX_COMPILER_LAUNCHER=ccache"
cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DLW_SANITIZE_THREADS=ON \
      -DLW_BUILD_BENCHMARKS=OFF -DCMAKE_CXX_FLAGS="-O1" -DCMAKE_CXX_FLAGS_DEBUG="-g1" $LAUNCHER
cmake --build "$BUILD" -j"${JOBS:-4}" --target show_tst_framethreads app_tst_framestress
export QT_QPA_PLATFORM=offscreen
# Qt's own libraries are not instrumented: the suppressions name what of
# theirs the sanitizer cannot follow, never this program's code.
# Here the stress test also holds every job of the frame threads to the
# program's own bound of 2 s (the whole suite leaves it to the pool).
export LW_STRESS_WAIT_LIMIT_MS=${LW_STRESS_WAIT_LIMIT_MS:-2000}
export TSAN_OPTIONS="halt_on_error=1:second_deadlock_stack=1:suppressions=$PWD/tools/tsan.supp"
CTEST="ctest --test-dir $BUILD --output-on-failure -R '^(show_tst_framethreads|app_tst_framestress)\$' $*"
if unshare -rn true 2>/dev/null; then
    exec unshare -rn sh -c "ip link set lo up && $CTEST"
fi
echo "unshare not available: running the tests in the current network namespace" >&2
exec sh -c "$CTEST"
