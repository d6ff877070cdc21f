#!/usr/bin/env bash
# Installs what the build needs, builds the host program vqad with the suite's modules that exist
# and its sample drawing, and starts it with the sample drawing open.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh
build=build/release
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
targets=(vqad_program vqad_sample_drawing)
# The suite's plug-ins the host loads at start when they lie beside it.
known=$(cmake --build "$build" --target help)
for module in vqtool zrnmenu vqdgn veduzor vqrast; do
  if grep -q "^$module:" <<<"$known"; then targets+=("$module"); fi
done
cmake --build "$build" --target "${targets[@]}"
exec "$build/bin/vqad" "$build/share/vqad/przyklad.vqd" "$@"
