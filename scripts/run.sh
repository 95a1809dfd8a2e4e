#!/usr/bin/env bash
# Installs what is needed, builds, and starts the window (korvath), with a file given as its
# source when there is one. On a machine without a display it says so and runs korvath-cli
# instead: with arguments, as given (e.g. `demux FILE -o FOLDER`); without, on a freshly made
# sample disc folder.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
bash scripts/build.sh
if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; then
  exec build/app/korvath "$@"
fi
echo "No display (neither DISPLAY nor WAYLAND_DISPLAY is set): the window cannot open here."
if [ $# -gt 0 ]; then
  echo "Running korvath-cli $* instead."
  exec build/cli/korvath-cli "$@"
fi
bash scripts/make-sample.sh build/sample >/dev/null
echo "Running korvath-cli on the sample build/sample/HVDVD_TS/FEATURE_1.EVO instead:"
mkdir -p build/sample/out
exec build/cli/korvath-cli demux build/sample/HVDVD_TS/FEATURE_1.EVO -o build/sample/out
