#!/usr/bin/env bash
# Installs what is needed, then builds and tests four ways:
#   build/       the programs and every test (ctest), then the Debian package, unpacked into a
#                scratch root and its korvath-cli run (scripts/check-package.sh);
#   build-windows/  korvath-cli.exe and the engine, jobs and command-line suites, cross-built
#                with mingw-w64 and run under wine (scripts/build-windows.sh);
#   build-fuzz/  each fuzz target for a short run: clang and libFuzzer, a fixed seed,
#                KORVATH_FUZZ_SECONDS (default 60) each;
#   build-asan/  every test again under AddressSanitizer and UndefinedBehaviorSanitizer,
#                stopping at the first report (no benchmark).
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=$(nproc)
bash scripts/setup.sh
bash scripts/build.sh
ctest --test-dir build --output-on-failure --parallel "$jobs"
bash scripts/check-package.sh build

bash scripts/build-windows.sh

source tests/sanitizer/env.sh
cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
  -DKORVATH_FUZZ=ON -DKORVATH_BENCH=OFF -DKORVATH_FUZZ_SECONDS="${KORVATH_FUZZ_SECONDS:-60}"
cmake --build build-fuzz --parallel "$jobs" --target fuzz-targets
ctest --test-dir build-fuzz --label-regex fuzz-run --output-on-failure --parallel "$jobs"

cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKORVATH_SANITIZE=ON -DKORVATH_BENCH=OFF
cmake --build build-asan --parallel "$jobs"
ctest --test-dir build-asan --output-on-failure --parallel "$jobs"
