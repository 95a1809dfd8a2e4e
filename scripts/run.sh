#!/usr/bin/env bash
# Installs what is needed, builds, and starts the window (korvath), with a file given as its
# source when there is one. On a machine without a display it says so and runs korvath-cli
# instead: with arguments, as given (e.g. `demux FILE -o FOLDER`); without, on a freshly made
# sample disc folder. The programs start in the folder this was called from, so relative paths
# and an empty output folder mean what the user would expect, not the repository.
set -euo pipefail
repo=$(cd "$(dirname "$0")/.." && pwd)
(cd "$repo" && bash scripts/setup.sh && bash scripts/build.sh)
if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; then
  exec "$repo/build/app/korvath" "$@"
fi
echo "No display (neither DISPLAY nor WAYLAND_DISPLAY is set): the window cannot open here."
if [ $# -gt 0 ]; then
  echo "Running korvath-cli $* instead."
  exec "$repo/build/cli/korvath-cli" "$@"
fi
sample=$repo/build/sample
(cd "$repo" && bash scripts/make-sample.sh build/sample >/dev/null)
echo "Running korvath-cli on the sample $sample/HVDVD_TS/FEATURE_1.EVO instead:"
mkdir -p "$sample/out"
exec "$repo/build/cli/korvath-cli" demux "$sample/HVDVD_TS/FEATURE_1.EVO" -o "$sample/out"
