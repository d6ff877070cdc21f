#!/usr/bin/env bash
# Installs what the build needs, builds the host program vqad with every module of the suite and
# its sample drawing, and starts it with the sample drawing open.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh
build=build/release
if [ ! -x "$build/bin/vqad" ]; then
  echo "Budowanie programu vqad i modułów pakietu w $build (pierwsze uruchomienie trwa kilka minut)..."
else
  echo "Budowanie zmienionych części programu vqad w $build..."
fi
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" --target vqad_suite
state=${XDG_STATE_HOME:-$HOME/.local/state}
echo "Ustawienia: ${VQAD_INI:-${XDG_CONFIG_HOME:-$HOME/.config}/vqad/vqad.ini}"
echo "Dzienniki: $state/vqad/vqad.log, $state/zrn/"
exec "$build/bin/vqad" "$build/share/vqad/przyklad.vqd" "$@"
