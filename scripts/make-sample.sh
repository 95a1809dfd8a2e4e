#!/usr/bin/env bash
# Makes a small sample disc folder (a few hundred KB) for trying the program:
# FOLDER/HVDVD_TS/FEATURE_1.EVO and FEATURE_2.EVO, and the playlist FOLDER/ADV_OBJ/VPLST000.XPL.
# Needs a build (scripts/build.sh) and ffmpeg.
set -euo pipefail
cd "$(dirname "$0")/.."
build/tests/support/korvath-make-sample "${1:-build/sample}"
