#!/usr/bin/env bash
# Installs what the build needs, builds the Debug build with AddressSanitizer and UBSan, and runs
# every test in one run: the window tests (label xvfb) on a virtual X server with the xcb platform
# and Mesa's OpenGL, the rest offscreen beside them. Beside a program's suites (or cases) a process
# each, every program runs once whole and once shuffled in one process (label whole; -LE whole
# leaves them out).
# Usage: scripts/test.sh [ctest arguments...]
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh

build=build/debug-asan
# clang builds the sanitized build in three fifths of gcc's processor time; a build folder made
# before keeps the compiler it was made with (CC and CXX choose another for a new one).
export CC=${CC:-clang} CXX=${CXX:-clang++}
# Line tables (-g1) are what the sanitizers' reports need; full debug information would make the
# build a sixth slower and its objects half as large again.
# No test runs the benches: they are built by the other builds (VQ_BENCHES is on by default), not here.
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG=-g1 -DVQ_SANITIZE=ON -DVQ_BENCHES=OFF
cmake --build "$build"

# Qt and fontconfig keep caches alive to the end of the process; report leaks of our own code only.
# The leak check at exit scans each thread's dynamic TLS blocks as recorded by __tls_get_addr; after
# a library with dynamic TLS is unloaded (the window tests' GL and platform plug-ins) a stale record
# crashes that scan now and then, so those blocks are not recorded.
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:intercept_tls_get_addr=0}
export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$PWD/scripts/lsan.supp:print_suppressions=0}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}

status=0
# One process a processor, and one for the window tests' chain beside them.
jobs=$(( $(nproc) + 1 ))
if command -v xvfb-run >/dev/null 2>&1; then
  # Every test in one run under the virtual X server: the window tests take it one at a time (a
  # lock they share, and the xcb platform their properties set) while the offscreen tests run beside
  # them, so the processors are not left half idle through a window phase of its own.
  xvfb-run -a -s "-screen 0 1920x1200x24" env QT_QPA_PLATFORM="${QT_QPA_PLATFORM:-offscreen}" \
    ctest --test-dir "$build" --output-on-failure -j "$jobs" "$@" || status=$?
else
  # Window tests need an X server. On CI a missing one is a failure; elsewhere they are skipped
  # with a note.
  QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen} \
    ctest --test-dir "$build" --output-on-failure -j "$jobs" -LE xvfb "$@" || status=$?
  if [ "${CI:-}" = "true" ]; then
    echo "xvfb-run is missing: the window tests cannot run" >&2
    status=1
  else
    echo "xvfb-run is missing: window tests skipped" >&2
  fi
fi
exit "$status"
