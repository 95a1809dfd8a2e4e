#!/usr/bin/env bash
# Runs one fuzz target for a time:  scripts/fuzz.sh TARGET SECONDS [libFuzzer options...]
# TARGET is a name from tests/fuzz/CMakeLists.txt (read, demux, ...). Builds build-fuzz with
# clang first. The corpus grows in build-fuzz/fuzz-runs/TARGET/corpus from run to run; crashes,
# hangs and leaks land in build-fuzz/fuzz-runs/TARGET/findings. Exits non-zero on a finding.
set -euo pipefail
cd "$(dirname "$0")/.."
if [ $# -lt 2 ]; then
  echo "usage: scripts/fuzz.sh TARGET SECONDS [libFuzzer options...]" >&2
  exit 2
fi
target=$1 seconds=$2
shift 2
source tests/sanitizer/env.sh
cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
  -DKORVATH_FUZZ=ON -DKORVATH_BENCH=OFF >/dev/null
cmake --build build-fuzz --target "korvath_${target}_fuzz" korvath-fuzz-seeds
build-fuzz/tests/fuzz/korvath-fuzz-seeds build-fuzz/tests/fuzz/seeds
# A target's tokens (tests/fuzz/TARGET.dict) guide its mutations.
if [ -f "tests/fuzz/$target.dict" ]; then set -- -dict="tests/fuzz/$target.dict" "$@"; fi
exec tests/fuzz/run-fuzzer.sh "build-fuzz/tests/fuzz/korvath_${target}_fuzz" "build-fuzz/tests/fuzz/seeds/$target" \
  "build-fuzz/fuzz-runs/$target" "$seconds" "$@"
