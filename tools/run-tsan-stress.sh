#!/bin/sh
# Builds with ThreadSanitizer in a build of its own (build-tsan) and runs,
# under the suppressions of tools/tsan.supp (which drop only what happens
# inside Qt's uninstrumented libraries):
#  - the build's check of itself: a race made on purpose between the GUI
#    thread and a frame thread, started as the program starts them, which
#    passes only when the checker reports it, so that suppressions that hide
#    this program's races fail the run at once;
#  - the frame pool's own test and the stress of both engines' frames beside
#    the GUI's pages, selections, plays, seeks and edits;
#  - the music's beat analysis, started, replaced and cancelled on its thread.
# Any other report of a race or a lock-order inversion fails the run. In a
# private network namespace (loopback only) where the machine allows it.
#   tools/run-tsan-stress.sh [extra ctest arguments]
#   tools/run-tsan-stress.sh --all [extra ctest arguments]
# --all builds and runs the whole suite instead, four tests at a time
# (TEST_JOBS), and leaves the bound on the frame threads' jobs to the pool.
set -e
cd "$(dirname "$0")/.."
BUILD=${BUILD_DIR:-build-tsan}
ALL=""
if [ "${1:-}" = "--all" ]; then
    ALL=1
    shift
fi
LAUNCHER=""
command -v ccache >/dev/null 2>&1 && LAUNCHER="-DCMAKE_CXX_COMPILER_LAUNCHER=ccache"
cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DLW_SANITIZE_THREADS=ON \
      -DLW_BUILD_BENCHMARKS=OFF -DCMAKE_CXX_FLAGS="-O1" -DCMAKE_CXX_FLAGS_DEBUG="-g1" $LAUNCHER
TESTS="app_threadcheck_selftest show_tst_framethreads app_tst_framestress beats_tst_beatanalyser"
if [ -n "$ALL" ]; then
    cmake --build "$BUILD" -j"${JOBS:-4}"
    CTEST="ctest --test-dir $BUILD --output-on-failure -j${TEST_JOBS:-4} $*"
else
    # shellcheck disable=SC2086
    cmake --build "$BUILD" -j"${JOBS:-4}" --target $TESTS
    # Here the stress test also holds every job of the frame threads to the
    # program's own bound of 2 s.
    export LW_STRESS_WAIT_LIMIT_MS=${LW_STRESS_WAIT_LIMIT_MS:-2000}
    CTEST="ctest --test-dir $BUILD --output-on-failure -R '^($(echo $TESTS | tr ' ' '|'))\$' $*"
fi
export QT_QPA_PLATFORM=offscreen
export TSAN_OPTIONS="halt_on_error=1:second_deadlock_stack=1:suppressions=$PWD/tools/tsan.supp"
if unshare -rn true 2>/dev/null; then
    exec unshare -rn sh -c "ip link set lo up && $CTEST"
fi
echo "unshare not available: running the tests in the current network namespace" >&2
exec sh -c "$CTEST"
