#!/usr/bin/env bash
# Chess960 in cutechess-cli (-variant fischerandom), a match, not a test: the Strong
# style against Stockfish with its strength limited, from the start arrays of
# chess960_openings.epd with both colours, over UCI (UCI_Chess960, castling as the
# king taking its rook) and over protocol 2 (variant fischerandom, X-FEN setboard,
# castling as O-O and O-O-O). Prints each match's score and any game that did not
# end by the rules of chess (an illegal move, a time loss, a stalled connection or a
# disconnect, which cutechess names in the PGN's Termination tag).
#
#   tests/scripts/cutechess_chess960.sh [--games N] [--elo N] CUTECHESS ENGINE_BINARY
# Pin it with taskset; the games run two at a time at 5 s + 0.05 s.
set -u
here=$(cd "$(dirname "$0")" && pwd)
games=10
elo=2000
while [ "$#" -gt 2 ]; do
    case $1 in
    --games) games=$2; shift 2 ;;
    --elo) elo=$2; shift 2 ;;
    *) echo "cutechess_chess960: unknown option $1" >&2; exit 2 ;;
    esac
done
[ "$#" -eq 2 ] || { echo "usage: cutechess_chess960.sh [--games N] [--elo N] CUTECHESS ENGINE_BINARY" >&2; exit 2; }
cutechess=$1
engine=$(cd "$(dirname "$2")" && pwd)/$(basename "$2")
work=$(mktemp -d "${TMPDIR:-/tmp}/cutechess_chess960.XXXXXX")
status=0
for protocol in uci xboard; do
    (cd "$work" && "$cutechess" -variant fischerandom \
        -engine name=rookery cmd="$engine" arg=--style arg=strong proto=$protocol \
        -engine name=stockfish cmd=stockfish proto=uci option.UCI_LimitStrength=true option.UCI_Elo="$elo" \
                option.Hash=16 \
        -each tc=5+0.05 -openings file="$here/chess960_openings.epd" format=epd order=sequential \
        -repeat -games 2 -rounds $((games / 2)) -concurrency 2 -pgnout "$work/$protocol.pgn") >"$work/$protocol.txt" 2>&1
    echo "cutechess_chess960: rookery over $protocol: $(grep '^Score of' "$work/$protocol.txt" | tail -1)"
    unruly=$(grep '^\[Termination' "$work/$protocol.pgn" | grep -v -E '"(normal|adjudication)"')
    if [ -n "$unruly" ]; then
        echo "cutechess_chess960: games not ended by the rules:"
        echo "$unruly" | sort | uniq -c
        status=1
    fi
done
echo "cutechess_chess960: files in $work"
exit $status
