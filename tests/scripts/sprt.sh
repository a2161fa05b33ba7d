#!/usr/bin/env bash
# A sequential probability ratio test between two builds of the Strong style with
# fastchess (a benchmark, not a test: CTest never runs it): games from random
# openings of the 8-ply book, each opening played with both colours, until the
# likelihood ratio accepts one of the hypotheses "the new build is elo0 better"
# and "it is elo1 better" (normalised Elo), or the game limit is reached.
# Prints fastchess's running results; the last lines hold the W/D/L, Elo and LLR.
#
# Usage: sprt.sh [--tc TC] [--games N] [--concurrency N] [--bounds "E0 E1"] NEW_BINARY BASE_BINARY
#   --tc TC            time control (default 2+0.02)
#   --games N          the most games played (default 4000)
#   --concurrency N    games at once (default 4); pin the run with taskset
#   --bounds "E0 E1"   the two hypotheses (default "0 10")
set -u
here=$(cd "$(dirname "$0")" && pwd)
project=$(cd "$here/../.." && pwd)
tc=2+0.02
games=4000
concurrency=4
bounds="0 10"
while [ "$#" -gt 2 ]; do
    case $1 in
    --tc) tc=$2; shift 2 ;;
    --games) games=$2; shift 2 ;;
    --concurrency) concurrency=$2; shift 2 ;;
    --bounds) bounds=$2; shift 2 ;;
    *) echo "sprt: unknown option $1" >&2; exit 2 ;;
    esac
done
[ "$#" -eq 2 ] || { echo "usage: sprt.sh [--tc TC] [--games N] [--concurrency N] [--bounds \"E0 E1\"] NEW BASE" >&2; exit 2; }
fastchess=$(realpath -m "$project/../shared/tools/fastchess/fastchess")
[ -x "$fastchess" ] || fastchess=$(command -v fastchess) || { echo "sprt: no fastchess" >&2; exit 2; }
read -r elo0 elo1 <<<"$bounds"
new=$(realpath "$1") && base=$(realpath "$2") || exit 2
openings=$project/../shared/data/openings-8ply.epd
# fastchess leaves its config.json in the directory it runs in.
cd "$(mktemp -d "${TMPDIR:-/tmp}/sprt.XXXXXX")" || exit 2
exec "$fastchess" \
    -engine cmd="$new" name=new args="--style strong" \
    -engine cmd="$base" name=base args="--style strong" \
    -each proto=uci tc="$tc" option.Hash=16 \
    -rounds $((games / 2)) -games 2 -repeat -concurrency "$concurrency" \
    -openings file="$openings" format=epd order=random \
    -sprt elo0="$elo0" elo1="$elo1" alpha=0.05 beta=0.05 model=normalized \
    -ratinginterval 50 -recover
