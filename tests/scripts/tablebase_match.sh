#!/usr/bin/env bash
# Measures what the Syzygy tables are worth to the Strong style (a benchmark, not a
# test: CTest never runs it): the style with the tables against itself without them,
# from endgame openings, each played twice with the colours reversed, in fastchess.
# Prints fastchess's summary: games, wins, draws and losses of the side with tables.
#
# Usage: tablebase_match.sh [--openings EPD] [--tc TC] [--concurrency N] [ENGINE_BINARY]
#   --openings EPD   the openings (default tablebase_openings_krp_kr.epd beside this
#                    script: twenty K+R+P v K+R endings; tablebase_openings_kq_kr.epd
#                    holds twenty K+Q v K+R wins)
#   --tc TC          fastchess's time control (default 5+0.05)
#   --concurrency N  games played at once (default 2)
#   --tables DIR     the tables (default ../shared/data/syzygy beside the project)
# ENGINE_BINARY defaults to build/rookery. Pin it where other work runs, as in
# `taskset -c 3,4 tests/scripts/tablebase_match.sh`.
set -u
here=$(cd "$(dirname "$0")" && pwd)
project=$(cd "$here/../.." && pwd)
openings=$here/tablebase_openings_krp_kr.epd
tc=5+0.05
concurrency=2
tables=$(realpath -m "$project/../shared/data/syzygy")
while [ "$#" -gt 1 ]; do
    case $1 in
    --openings) openings=$(realpath "$2"); shift 2 ;;
    --tc) tc=$2; shift 2 ;;
    --concurrency) concurrency=$2; shift 2 ;;
    --tables) tables=$(realpath "$2"); shift 2 ;;
    *) echo "tablebase_match: unknown option $1" >&2; exit 2 ;;
    esac
done
engine=$(realpath "${1:-$project/build/rookery}") || exit 2
fastchess=$(realpath -m "$project/../shared/tools/fastchess/fastchess")
[ -x "$fastchess" ] || fastchess=$(command -v fastchess) || { echo "tablebase_match: no fastchess" >&2; exit 2; }
[ -e "$tables/KQvK.rtbw" ] || { echo "tablebase_match: no tables in $tables" >&2; exit 2; }
rounds=$(grep -c . "$openings")
cd "$(mktemp -d "${TMPDIR:-/tmp}/tablebase_match.XXXXXX")" || exit 2
"$fastchess" \
    -engine cmd="$engine" name=tables args="--style strong" option.SyzygyPath="$tables" \
    -engine cmd="$engine" name=plain args="--style strong" \
    -each proto=uci tc="$tc" option.Hash=16 \
    -rounds "$rounds" -games 2 -repeat -concurrency "$concurrency" \
    -openings file="$openings" format=epd order=sequential \
    -ratinginterval 1000 -pgnout file=games.pgn -recover | grep -E "^(Results|Elo|Games)"
echo "games: $(pwd)/games.pgn"
