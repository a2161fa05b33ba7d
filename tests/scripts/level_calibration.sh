#!/usr/bin/env bash
# The levels' calibration (a benchmark, not a test: CTest never runs it): the Strong
# style at UCI_Elo N against an opponent engine that has levels of its own set to the
# same N, both through UCI_LimitStrength, from random openings of the 8-ply book, each
# opening played with both colours, one thread and Hash 16 each. The level's measured
# Elo is N plus the Elo difference that fastchess prints for rookery's score.
#
# Usage: level_calibration.sh [--tc TC] [--games N] [--concurrency N] ROOKERY OPPONENT LEVEL...
#   --tc TC            time control (default 10+0.1)
#   --games N          games at each level (default 100)
#   --concurrency N    games at once (default 3); pin the run with taskset
# Prints, for each level, fastchess's results (W/D/L, Elo and its error).
set -u
here=$(cd "$(dirname "$0")" && pwd)
project=$(cd "$here/../.." && pwd)
tc=10+0.1
games=100
concurrency=3
while [ "$#" -gt 0 ]; do
    case $1 in
    --tc) tc=$2; shift 2 ;;
    --games) games=$2; shift 2 ;;
    --concurrency) concurrency=$2; shift 2 ;;
    *) break ;;
    esac
done
[ "$#" -ge 3 ] || { echo "usage: level_calibration.sh [--tc TC] [--games N] [--concurrency N] ROOKERY OPPONENT LEVEL..." >&2; exit 2; }
fastchess=$(realpath -m "$project/../shared/tools/fastchess/fastchess")
[ -x "$fastchess" ] || fastchess=$(command -v fastchess) || { echo "level_calibration: no fastchess" >&2; exit 2; }
rookery=$(realpath "$1") && opponent=$(realpath "$2") || exit 2
shift 2
openings=$project/../shared/data/openings-8ply.epd
# fastchess leaves its config.json in the directory it runs in.
cd "$(mktemp -d "${TMPDIR:-/tmp}/levels.XXXXXX")" || exit 2
for level in "$@"; do
    echo "=== level $level"
    "$fastchess" \
        -engine cmd="$rookery" name="rookery-$level" args="--style strong" \
            option.UCI_LimitStrength=true option.UCI_Elo="$level" \
        -engine cmd="$opponent" name="opponent-$level" option.UCI_LimitStrength=true option.UCI_Elo="$level" \
        -each proto=uci tc="$tc" option.Hash=16 option.Threads=1 \
        -rounds $((games / 2)) -games 2 -repeat -concurrency "$concurrency" \
        -openings file="$openings" format=epd order=random \
        -ratinginterval 20 -recover
done
