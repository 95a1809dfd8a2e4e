#!/usr/bin/env bash
# Runs one libFuzzer program for a time, growing a corpus of its own from the seeds:
#   run-fuzzer.sh [--fresh] PROGRAM SEEDS WORK SECONDS [libFuzzer options...]
# New inputs go to WORK/corpus (kept for the next run unless --fresh), crashes, hangs and leaks
# to WORK/findings. The exit status is libFuzzer's: non-zero when it found something.
set -euo pipefail
fresh=0
if [ "${1:-}" = --fresh ]; then fresh=1; shift; fi
if [ $# -lt 4 ]; then
  echo "usage: run-fuzzer.sh [--fresh] PROGRAM SEEDS WORK SECONDS [libFuzzer options...]" >&2
  exit 2
fi
program=$1 seeds=$2 work=$3 seconds=$4
shift 4
[ $fresh = 1 ] && rm -rf "$work"
mkdir -p "$work/corpus" "$work/findings"
# Three engine blocks per input; a pass over that takes milliseconds, so 10 s is a hang.
exec "$program" -max_total_time="$seconds" -max_len=98304 -timeout=10 -rss_limit_mb=2048 \
  -print_final_stats=1 -artifact_prefix="$work/findings/" "$@" "$work/corpus" "$seeds"
