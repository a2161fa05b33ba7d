#!/usr/bin/env bash
# Counts for tests/data/chess960_perft.epd from an independent move generator:
# Stockfish's own perft in its Chess960 mode, used as a black box through UCI.
#   usage: chess960_perft_oracle.sh DEPTH < FENS > LINES
# Each line of FENS is a position (X-FEN or Shredder-FEN castling); each output line
# is the position followed by " ;D<DEPTH> <count>". Runs on core 2 only.
set -euo pipefail
depth=${1:?usage: chess960_perft_oracle.sh DEPTH < FENS}
stockfish=${STOCKFISH:-/usr/games/stockfish}
while IFS= read -r fen; do
  [ -z "$fen" ] && continue
  count=$(printf 'uci\nsetoption name UCI_Chess960 value true\nposition fen %s\ngo perft %s\nquit\n' "$fen" "$depth" |
          taskset -c 2 "$stockfish" 2>/dev/null | awk '/^Nodes searched/ {print $3}')
  [ -n "$count" ] || { echo "no count for: $fen" >&2; exit 1; }
  echo "$fen ;D$depth $count"
done
