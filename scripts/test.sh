#!/usr/bin/env bash
# Installs what is needed, then builds and tests four ways:
#   build/       the programs and every test (ctest), then the Debian package, unpacked into a
#                scratch root and its korvath-cli run (scripts/check-package.sh);
#   build-windows/  korvath-cli.exe and the engine, jobs and command-line suites, cross-built
#                with mingw-w64 and run under wine (scripts/build-windows.sh);
#   build-fuzz/  each fuzz target for a short run: clang and libFuzzer, a fixed seed,
#                KORVATH_FUZZ_SECONDS (default 60) each;
#   build-tsan/  the block reader's suite under ThreadSanitizer (its reading thread), built
#                alone: it needs nothing above base/;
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

cmake -S . -B build-tsan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKORVATH_BENCH=OFF -DKORVATH_WINDOW=OFF \
  -DCMAKE_CXX_FLAGS="-fsanitize=thread -fno-omit-frame-pointer" -DCMAKE_EXE_LINKER_FLAGS=-fsanitize=thread
cmake --build build-tsan --parallel "$jobs" --target korvath_block_reader_tests
TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1 \
  ctest --test-dir build-tsan --tests-regex '^reader\.' --output-on-failure --parallel "$jobs"

cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKORVATH_SANITIZE=ON -DKORVATH_BENCH=OFF
cmake --build build-asan --parallel "$jobs"
ctest --test-dir build-asan --output-on-failure --parallel "$jobs"
