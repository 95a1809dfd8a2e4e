#!/usr/bin/env bash
# Cross-builds korvath-cli.exe and the core's test suites for 64-bit Windows with Debian's
# mingw-w64 into build-windows/, and runs the suites under wine through ctest. Installs what it
# needs first (apt-get only when something is missing). Works as root with no display.
#   build-windows/prefix/  GoogleTest built with the cross compiler, CLI11 and nlohmann-json
#                          headers, and the CMake package files that find them;
#   build-windows/wine/    the wine prefix the tests run in.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
out=$root/build-windows
prefix=$out/prefix
jobs=$(nproc)

packages=(cmake ninja-build g++-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64 wine wine64
  googletest libcli11-dev nlohmann-json3-dev)
bash scripts/install-packages.sh "${packages[@]}"

toolchain=$root/cmake/mingw-w64-x86_64.cmake
mkdir -p "$prefix/include" "$prefix/lib/cmake"

# GoogleTest from Debian's sources, built once with the cross compiler.
if [ ! -f "$prefix/lib/cmake/GTest/GTestConfig.cmake" ]; then
  cmake -S /usr/src/googletest -B "$out/googletest" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
    -DKORVATH_CROSS_PREFIX="$prefix" -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" \
    -DBUILD_GMOCK=OFF -DINSTALL_GTEST=ON -Dgtest_disable_pthreads=OFF >/dev/null
  cmake --build "$out/googletest" --parallel "$jobs"
  cmake --install "$out/googletest" >/dev/null
fi

# The header-only libraries: their own folders only, never /usr/include itself, which holds the
# build machine's C library headers.
ln -sfn /usr/include/CLI "$prefix/include/CLI"
ln -sfn /usr/include/nlohmann "$prefix/include/nlohmann"
header_package() { # NAME TARGET
  mkdir -p "$prefix/lib/cmake/$1"
  cat >"$prefix/lib/cmake/$1/$1Config.cmake" <<EOF
if(NOT TARGET $2)
  add_library($2 INTERFACE IMPORTED)
  set_target_properties($2 PROPERTIES INTERFACE_INCLUDE_DIRECTORIES "$prefix/include")
endif()
EOF
}
header_package CLI11 CLI11::CLI11
header_package nlohmann_json nlohmann_json::nlohmann_json

# Wine, quietly, in a prefix of its own; no mono or gecko prompts. In the C.UTF-8 locale wine
# gives its programs the en-US locale (the tests expect its long time format) and keeps file
# names in UTF-8; a locale the machine lacks would turn them to ASCII.
export WINEPREFIX=$out/wine WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=" LC_ALL=C.UTF-8
if [ ! -f "$WINEPREFIX/system.reg" ]; then
  wineboot --init >/dev/null 2>&1 || true
  wineserver --wait || true
fi
# One wine server, with wine's own background programs, for the whole build and every test
# program, started here with nothing of ours on its output: a server that a test program
# started would inherit that program's output pipe, and ctest (or the build-time test
# discovery) would wait for it to end.
wineserver --kill >/dev/null 2>&1 || true
wineserver --persistent </dev/null >/dev/null 2>&1
wine cmd /c exit </dev/null >/dev/null 2>&1 || true
trap 'wineserver --kill >/dev/null 2>&1 || true' EXIT

cmake -S . -B "$out" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DKORVATH_CROSS_PREFIX="$prefix" \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKORVATH_BENCH=OFF -DKORVATH_WINDOW=OFF \
  -DCMAKE_CROSSCOMPILING_EMULATOR="env;WINEPREFIX=$WINEPREFIX;WINEDEBUG=-all;WINEDLLOVERRIDES=mscoree,mshtml=;wine"
cmake --build "$out" --parallel "$jobs"
# Now and then wine fails to start a test program at all (no output, ended within 0.03 s), so a
# test that fails is run again; one that fails for a reason of its own fails all three times.
ctest --test-dir "$out" --output-on-failure --parallel "$jobs" --repeat until-pass:3
bash scripts/compare-windows.sh
