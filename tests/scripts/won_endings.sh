#!/usr/bin/env bash
# How many won endings the Strong style mates before the fifty-move rule (a benchmark,
# not a test: CTest never runs it). From each position of won_endings.epd (eight each
# of K+Q v K, K+R v K and K+B+B v K, the stronger side to move) the Strong style plays
# the stronger side against stockfish at full strength, with fastchess; each position
# is also played with the colours reversed, stockfish mating, which is not counted.
# Prints the mates by ending and each game that was not one.
#
# Usage: won_endings.sh [--tc TC] [--concurrency N] [ENGINE_BINARY]
#   --tc TC            fastchess's time control (default 10+0.1)
#   --concurrency N    games played at once (default 4)
# ENGINE_BINARY defaults to build/rookery.
set -u

usage_error() {
    echo "won_endings: $1" >&2
    echo "usage: won_endings.sh [--tc TC] [--concurrency N] [ENGINE_BINARY]" >&2
    exit 2
}

here=$(cd "$(dirname "$0")" && pwd)
project=$(cd "$here/../.." && pwd)
time_control=10+0.1
concurrency=4
while [ "$#" -gt 0 ]; do
    case $1 in
    --tc)
        [ -n "${2:-}" ] || usage_error "--tc needs a time control"
        time_control=$2
        shift 2 ;;
    --concurrency)
        [[ "${2:-}" =~ ^[1-9][0-9]*$ ]] || usage_error "--concurrency needs a number"
        concurrency=$2
        shift 2 ;;
    -*)
        usage_error "unknown option '$1'" ;;
    *)
        break ;;
    esac
done
[ "$#" -le 1 ] || usage_error "one engine binary, after the options"
# shellcheck source=tests/scripts/match_tools.sh
. "$here/match_tools.sh"
engine=$(absolute_program "${1:-$project/build/rookery}") || usage_error "no engine binary at '${1:-$project/build/rookery}'"
fastchess=$(find_fastchess "$project") || usage_error "fastchess not found"
stockfish=$(find_tool stockfish) || usage_error "stockfish not found (Debian package stockfish)"
positions=$here/won_endings.epd
count=$(grep -c . "$positions")

work=$(mktemp -d "${TMPDIR:-/tmp}/won_endings.XXXXXX")
# fastchess leaves its config.json in the directory it runs in.
cd "$work" || exit 1
"$fastchess" \
    -engine cmd="$engine" name=strong args="--style strong" \
    -engine cmd="$stockfish" name=stockfish \
    -each tc="$time_control" -rounds "$count" -games 2 -repeat -concurrency "$concurrency" \
    -openings file="$positions" format=epd order=sequential \
    -pgnout file="$work/endings.pgn" >"$work/fastchess.log" 2>&1

pgn_summary "$work/endings.pgn" >"$work/games.tsv"

status=0
for ending in "K+Q v K:Q" "K+R v K:R" "K+B+B v K:BB"; do
    name=${ending%%:*}
    pieces=${ending##*:}
    mated=0
    played=0
    while IFS=$'\t' read -r white _ result _ moves fen how _; do
        [ "$white" = strong ] || continue
        placement=${fen%% *}
        white_pieces=$(echo "$placement" | tr -cd 'QRBN')
        [ "$white_pieces" = "$pieces" ] || continue
        played=$((played + 1))
        if [ "$result" = 1-0 ]; then
            mated=$((mated + 1))
        else
            echo "  not mated: $fen: $result ($how) after $moves moves"
            status=1
        fi
    done <"$work/games.tsv"
    echo "$name: mated $mated of $played ($time_control against stockfish)"
done
echo "games in $work"
exit "$status"
