#!/usr/bin/env bash
# korvath-cli.exe under wine against the Linux korvath-cli on the sample disc (ffmpeg-encoded
# H.264, E-AC-3, AC-3, LPCM and subpictures, split over FEATURE_1.EVO and FEATURE_2.EVO):
# `read` and `demux` must print the same log (paths aside: "\" read as "/") and write
# byte-identical outputs. Both run in the en-US locale (wine gives it in C.UTF-8; Qt reads
# LC_ALL itself), so durations read alike.
# Needs the Linux build in build/ and the Windows build in build-windows/ (scripts/build-windows.sh
# calls this at its end); skips with a note when the Linux build or ffmpeg is missing.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
linux_cli=$root/build/cli/korvath-cli
make_sample=$root/build/tests/support/korvath-make-sample
windows_cli=$root/build-windows/cli/korvath-cli.exe
if [ ! -x "$linux_cli" ] || [ ! -x "$make_sample" ] || ! command -v ffmpeg >/dev/null; then
  echo "compare-windows: skipped (needs build/ from scripts/build.sh, and ffmpeg)"
  exit 0
fi
export WINEPREFIX=${WINEPREFIX:-$root/build-windows/wine} WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="

work=$root/build-windows/compare
rm -rf "$work"
mkdir -p "$work"
"$make_sample" "$work/disc" >/dev/null
source=../disc/HVDVD_TS/FEATURE_1.EVO

failed=0
for command in read demux; do
  mkdir "$work/linux-$command" "$work/windows-$command"
  (cd "$work/linux-$command" && LC_ALL=en_US.UTF-8 "$linux_cli" "$command" "$source" >log.txt)
  (cd "$work/windows-$command" &&
    LC_ALL=C.UTF-8 wine "$windows_cli" "$command" "$source" | tr -d '\r' | tr '\\' '/' >log.txt)
  if ! diff -u "$work/linux-$command/log.txt" "$work/windows-$command/log.txt"; then
    echo "compare-windows: the $command logs differ"
    failed=1
  fi
  for output in "$work/linux-$command"/*; do
    name=$(basename "$output")
    [ "$name" = log.txt ] && continue
    if ! cmp "$output" "$work/windows-$command/$name"; then
      echo "compare-windows: $command output $name differs"
      failed=1
    fi
  done
  linux_count=$(ls "$work/linux-$command" | wc -l)
  windows_count=$(ls "$work/windows-$command" | wc -l)
  if [ "$linux_count" != "$windows_count" ]; then
    echo "compare-windows: $command wrote $linux_count files on Linux, $windows_count under wine"
    failed=1
  fi
done
if [ "$failed" = 0 ]; then
  echo "compare-windows: read and demux give the same logs and byte-identical outputs ($(ls "$work/linux-demux" | grep -vc log.txt) outputs)"
fi
exit "$failed"
