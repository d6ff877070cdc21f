#!/usr/bin/env bash
# The program started where the display gives no OpenGL: it says so on its error output and keeps
# running (it waits at its box) instead of failing inside Qt. Usage: without_opengl.sh PROGRAM
set -u
# Offscreen Qt takes OpenGL from an X server it finds through DISPLAY: none here, wherever the test
# command runs (the window tests' X server is up beside this test).
unset DISPLAY WAYLAND_DISPLAY
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
out=$(XDG_CONFIG_HOME="$home/c" XDG_STATE_HOME="$home/s" XDG_DATA_HOME="$home/d" QT_QPA_PLATFORM=offscreen \
      timeout 20 "$1" 2>&1)
rc=$?
echo "$out" | grep -v propagateSizeHints
if [ "$rc" -ne 124 ]; then
  echo "the program ended by itself (exit $rc)" >&2
  exit 1
fi
echo "$out" | grep -q "Brak OpenGL.*Mesa" || { echo "no word of the missing OpenGL" >&2; exit 1; }
