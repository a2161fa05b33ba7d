#!/usr/bin/env bash
# Nodes per second of the Strong style's search with 1, 2, 4 and 8 threads, each
# from the same positions for the same time, pinned to the same eight cores; not a
# test. The cores should be otherwise idle.
#
#   tests/scripts/thread_speed.sh [ROOKERY_BINARY] [CORES] [SECONDS]
#
# CORES is a taskset list of eight cores (default 0-7); SECONDS the search time of
# each run (default 10). Prints each count's nodes per second summed over the
# positions' last reports, and its ratio to one thread's.
set -euo pipefail

rookery=${1:-build/rookery}
cores=${2:-0-7}
seconds=${3:-10}
positions=(
  "startpos"
  "fen r1bqkb1r/pppp1ppp/2n2n2/4p3/2B1P3/5N2/PPPP1PPP/RNBQK2R w KQkq - 4 4"
  "fen 2r2rk1/5ppp/pp6/2q5/2P1pP2/3QPRnP/P5P1/B1R3K1 w - - 1 1"
)

nps_of() {
  local threads=$1 position=$2
  { printf 'uci\nsetoption name Style value Strong\nsetoption name Threads value %s\nsetoption name Hash value 256\n' "$threads"
    printf 'isready\nposition %s\ngo movetime %s\n' "$position" "$((seconds * 1000))"
    sleep $((seconds + 2)); printf 'quit\n'; } |
    taskset -c "$cores" "$rookery" | grep '^info ' | grep ' nps ' | tail -1 | sed 's/.* nps \([0-9]*\).*/\1/'
}

one=0
for threads in 1 2 4 8; do
  total=0
  for position in "${positions[@]}"; do
    total=$((total + $(nps_of "$threads" "$position")))
  done
  average=$((total / ${#positions[@]}))
  [ "$threads" = 1 ] && one=$average
  awk -v t="$threads" -v n="$average" -v o="$one" 'BEGIN { printf "%d threads: %d nps, %.2f x one thread\n", t, n, n / o }'
done
