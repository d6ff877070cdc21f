#!/usr/bin/env bash
# Runs a test program one of whose tests brings up a box that no test answers. It passes when the
# program fails within the given seconds and its output names the box (the test main's answer to
# such a box), instead of waiting for a click. Usage: expect_unanswered_box.sh SECONDS PATTERN PROGRAM [ARGS...]
set -u
limit=$1
pattern=$2
shift 2
start=$(date +%s)
output=$(timeout "$limit" "$@" 2>&1)
rc=$?
elapsed=$(($(date +%s) - start))
printf '%s\n' "$output"
if [ "$rc" -eq 0 ]; then
  echo "The program passed: the box failed no test." >&2
  exit 1
fi
if [ "$rc" -eq 124 ]; then
  echo "The program still waited after $limit s." >&2
  exit 1
fi
if ! grep -qE -- "$pattern" <<<"$output"; then
  echo "The failure does not name the box ($pattern)." >&2
  exit 1
fi
echo "Failed in $elapsed s, naming the box."
