#!/usr/bin/env bash
# Side-by-side speed figures on this machine, not a test: perft 6 from the start
# position against stockfish's "go perft 6", and a depth-9 search from the start
# position against fairymax's (its clock set to "level 0 60 0" so that time does not
# cut its depth). The runs alternate, rookery first, and the medians are printed.
#
#   tests/scripts/compare_speed.sh [ROOKERY_BINARY] [RUNS]
#
# Needs /usr/games/stockfish and /usr/games/fairymax (Debian packages stockfish and
# fairymax). Wall times cover whole processes, start-up included.
set -euo pipefail

rookery=${1:-build/rookery}
runs=${2:-5}
stockfish=/usr/games/stockfish
fairymax=/usr/games/fairymax
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

for tool in "$rookery" "$stockfish" "$fairymax"; do
  [ -x "$tool" ] || { echo "missing: $tool" >&2; exit 2; }
done

now() { date +%s.%N; }
elapsed() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.3f\n", b - a }'; }
median() { sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

fairymax_depth_9() {
  # fairymax keeps thinking after its depth-9 line: quit once that line is out.
  local out=$1
  : >"$out"
  { printf 'xboard\nnew\nlevel 0 60 0\npost\nsd 9\ngo\n'
    until grep -q '^ *9 .*[a-h][1-8][a-h][1-8]' "$out" && grep -q '^move ' "$out"; do sleep 0.02; done
    printf 'quit\n'; } | "$fairymax" >"$out"
}

for ((run = 1; run <= runs; ++run)); do
  start=$(now); "$rookery" perft 6 >"$work/perft.out"; end=$(now)
  elapsed "$start" "$end" >>"$work/rookery_perft"
  start=$(now); printf 'go perft 6\nquit\n' | "$stockfish" >"$work/stockfish.out"; end=$(now)
  elapsed "$start" "$end" >>"$work/stockfish_perft"

  start=$(now); printf 'sd 9\ngo\n' | "$rookery" >"$work/search.out"; end=$(now)
  elapsed "$start" "$end" >>"$work/rookery_search"
  start=$(now); fairymax_depth_9 "$work/fairymax.out"; end=$(now)
  elapsed "$start" "$end" >>"$work/fairymax_search"
  echo "run $run of $runs done" >&2
done

grep -q '^Nodes searched: 119060324$' "$work/perft.out" || { echo "rookery perft 6 miscounted" >&2; exit 1; }
rookery_nodes=$(awk '$1 == 9 { nodes = $4 } END { print nodes }' "$work/search.out")
fairymax_nodes=$(awk '$1 == 9 { nodes = $4 } END { print nodes }' "$work/fairymax.out")

rp=$(median <"$work/rookery_perft"); sp=$(median <"$work/stockfish_perft")
rs=$(median <"$work/rookery_search"); fs=$(median <"$work/fairymax_search")
awk -v rp="$rp" -v sp="$sp" -v rs="$rs" -v fs="$fs" -v rn="$rookery_nodes" -v fn="$fairymax_nodes" 'BEGIN {
  printf "perft 6:  rookery %.2f s, stockfish %.2f s: rookery takes %.2f times as long\n", rp, sp, rp / sp
  printf "depth 9:  rookery %d nodes in %.2f s (%.0f nps), fairymax %d nodes in %.2f s (%.0f nps): %.2f times the speed\n",
         rn, rs, rn / rs, fn, fs, fn / fs, (rn / rs) / (fn / fs)
}'
