#!/usr/bin/env bash
# Runs the libFuzzer targets of fuzz/: scripts/fuzz.sh [target|all] [seconds per target]
# Builds the fuzzing build (clang, build/fuzz) first. Targets run at most VQ_FUZZ_JOBS (3) at a
# time, each with a 2 GB memory limit and a per-input timeout (VQ_FUZZ_TIMEOUT, 5 s). New inputs
# go to build/fuzz/corpus/<target> (the committed seeds are read, never written), findings to
# build/fuzz/findings/<target>/, logs to build/fuzz/logs/. Exits non-zero after any finding.
set -euo pipefail
cd "$(dirname "$0")/.."

which=${1:-all}
seconds=${2:-600}
jobs=${VQ_FUZZ_JOBS:-3}
timeout=${VQ_FUZZ_TIMEOUT:-5}

bash scripts/install-deps.sh
build=build/fuzz
CC=clang CXX=clang++ cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVQ_FUZZ=ON \
  -DBUILD_TESTING=OFF >/dev/null
cmake --build "$build" --target fuzz_all -j 4

if [ "$which" = all ]; then
  targets=$(cd "$build/fuzz" && ls fuzz_* | sed 's/^fuzz_//')
else
  targets=$which
fi
mkdir -p "$build/logs"
export QT_QPA_PLATFORM=offscreen
# The odr check reads the globals of modules already unloaded (platform/testing/sanitizer_defaults.h).
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:detect_odr_violation=0}
export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$PWD/scripts/lsan.supp:print_suppressions=0}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}

run() {
  local t=$1
  local exe=$build/fuzz/fuzz_$t work=$build/corpus/$t found=$build/findings/$t/
  [ -x "$exe" ] || { echo "no target $t" >&2; return 1; }
  mkdir -p "$work" "$found"
  local dict=()
  [ -f "fuzz/dict/$t.dict" ] && dict=("-dict=fuzz/dict/$t.dict")
  "$exe" -rss_limit_mb=2048 -timeout="$timeout" -max_total_time="$seconds" -print_final_stats=1 \
    -artifact_prefix="$found" "${dict[@]}" "$work" "fuzz/corpus/$t" >"$build/logs/$t.log" 2>&1 || true
}
export -f run
export build seconds timeout
printf '%s\n' $targets | xargs -P "$jobs" -I{} bash -c 'run {}'

# One line a target: time run, executions a second, coverage, peak memory, slowest input (s), findings.
status=0
printf '%-12s %8s %10s %8s %8s %8s %8s %s\n' target seconds exec/s cov ft rss_mb slowest findings
for t in $targets; do
  log=$build/logs/$t.log
  last=$(grep -E '^#[0-9]+' "$log" | tail -1 || true)
  cov=$(sed -n 's/.* cov: \([0-9]*\).*/\1/p' <<<"$last")
  ft=$(sed -n 's/.* ft: \([0-9]*\).*/\1/p' <<<"$last")
  rss=$(sed -n 's/^stat::peak_rss_mb: *//p' "$log")
  slowest=$(sed -n 's/^stat::slowest_unit_time_sec: *//p' "$log")
  secs=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$log")
  took=$(sed -n 's/.*Done [0-9]* runs in \([0-9]*\) second.*/\1/p' "$log")
  found=$(ls "$build/findings/$t" 2>/dev/null | tr '\n' ' ')
  [ -n "$found" ] && status=1
  printf '%-12s %8s %10s %8s %8s %8s %8s %s\n' "$t" "${took:-?}" "${secs:-?}" "${cov:-?}" "${ft:-?}" "${rss:-?}" \
    "${slowest:-?}" "${found:-none}"
done
exit $status
