#!/usr/bin/env bash
# Perft speed of two builds, not a test: "perft 6" from the start position (119060324
# leaves), the two binaries alternating on one core, and the median wall time of each
# with their ratio (B's time over A's: below 1 is faster).
#
#   tests/scripts/perft_speed_ab.sh BINARY_A BINARY_B [ROUNDS] [CORE]
set -euo pipefail
a=${1:?usage: perft_speed_ab.sh BINARY_A BINARY_B [ROUNDS] [CORE]}
b=${2:?usage: perft_speed_ab.sh BINARY_A BINARY_B [ROUNDS] [CORE]}
rounds=${3:-7}
core=${4:-2}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

now() { date +%s.%N; }
median() { sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
timed() {
  local start end
  start=$(now)
  taskset -c "$core" "$1" perft 6 >"$work/out"
  end=$(now)
  grep -q '^Nodes searched: 119060324$' "$work/out" || { echo "$1 miscounted perft 6" >&2; exit 1; }
  awk -v a="$start" -v b="$end" 'BEGIN { printf "%.3f\n", b - a }'
}

for ((round = 1; round <= rounds; ++round)); do
  timed "$a" >>"$work/a"
  timed "$b" >>"$work/b"
  echo "round $round: A $(tail -1 "$work/a") s, B $(tail -1 "$work/b") s"
done
ma=$(median <"$work/a")
mb=$(median <"$work/b")
echo "median A $ma s, B $mb s, ratio B/A $(awk -v a="$ma" -v b="$mb" 'BEGIN { printf "%.3f", b / a }')"
