#!/usr/bin/env bash
# The program started where the display gives no OpenGL: it says so on its error output and keeps
# running (it waits at its box) instead of failing inside Qt. Usage: without_opengl.sh PROGRAM
set -u
# Offscreen Qt takes OpenGL from an X server it finds through DISPLAY: none here, wherever the test
# command runs (the window tests' X server is up beside this test).
unset DISPLAY WAYLAND_DISPLAY
home=$(mktemp -d)
out="$home/out"
XDG_CONFIG_HOME="$home/c" XDG_STATE_HOME="$home/s" XDG_DATA_HOME="$home/d" QT_QPA_PLATFORM=offscreen \
  "$1" >"$out" 2>&1 &
pid=$!
trap 'kill "$pid" 2>/dev/null; wait "$pid" 2>/dev/null; rm -rf "$home"' EXIT
# The word comes within 20 s; the program must still be running a while after it.
for _ in $(seq 200); do
  grep -q "Brak OpenGL" "$out" && break
  kill -0 "$pid" 2>/dev/null || break
  sleep 0.1
done
sleep 3
grep -v propagateSizeHints "$out"
if ! kill -0 "$pid" 2>/dev/null; then
  wait "$pid"
  echo "the program ended by itself (exit $?)" >&2
  exit 1
fi
grep -q "Brak OpenGL.*Mesa" "$out" || { echo "no word of the missing OpenGL" >&2; exit 1; }
