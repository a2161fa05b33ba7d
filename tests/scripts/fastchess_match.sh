#!/usr/bin/env bash
# rookery in fastchess, a tournament runner for UCI engines: its UCI compliance
# check, then a short match against Stockfish with its strength limited, with the
# options testing frameworks set (Hash, Threads, Ponder, MultiPV, Move Overhead).
# A failed check fails, and so does any game rookery loses on time, by an illegal
# move, a crash or a disconnect (the PGN's Termination tags and fastchess's warnings
# about rookery tell), a game missing from the PGN and a match that does not finish
# in time. Losing games at chess is no failure.
#
# Usage: fastchess_match.sh [--compliance-only] [--games N] [--tc SECONDS+INCREMENT] [--chess960] [--elo N]
#                           FASTCHESS ENGINE_BINARY
#   --compliance-only   the compliance check alone, no match
#   --games N           the games of the match, an even number (default 10)
#   --tc TC             the time control of both engines (default 5+0.05)
#   --chess960          Chess960 (fastchess's -variant fischerandom) from the start
#                       arrays of chess960_openings.epd (chess960_starts.py --every 48),
#                       rookery in its Strong style
#   --elo N             Stockfish's UCI_Elo (default 1350)
# Exit status: 0 pass, 1 fail, 77 skipped (fastchess or stockfish is missing and CI
# is not set).
set -u

readonly CONCURRENCY=2
here=$(cd "$(dirname "$0")" && pwd)
openings=$here/fastchess_openings.epd

usage_error() {
    echo "fastchess_match: $1" >&2
    echo "usage: fastchess_match.sh [--compliance-only] [--games N] [--tc SECONDS+INCREMENT] [--chess960] [--elo N]" \
         "FASTCHESS ENGINE_BINARY" >&2
    exit 1
}

games=10
time_control=5+0.05
match=true
variant=()
engine_arguments=()
elo=1350
while [ "$#" -gt 0 ]; do
    case $1 in
    --chess960)
        openings=$here/chess960_openings.epd
        variant=(-variant fischerandom)
        engine_arguments=("args=--style strong")
        shift ;;
    --elo)
        [[ "${2:-}" =~ ^[0-9]+$ ]] || usage_error "--elo needs a number"
        elo=$2
        shift 2 ;;
    --compliance-only)
        match=false
        shift ;;
    --games)
        [[ "${2:-}" =~ ^[0-9]*[02468]$ && "$2" -gt 0 ]] || usage_error "--games needs an even number"
        games=$2
        shift 2 ;;
    --tc)
        [[ "${2:-}" =~ ^[0-9]+(\.[0-9]+)?\+[0-9]+(\.[0-9]+)?$ ]] || usage_error "--tc needs SECONDS+INCREMENT"
        time_control=$2
        shift 2 ;;
    -*)
        usage_error "unknown option '$1'" ;;
    *)
        break ;;
    esac
done
[ "$#" -eq 2 ] || usage_error "the fastchess binary and the engine binary, after the options"
fastchess=$1
engine=$2
if [ ! -x "$engine" ]; then
    echo "fastchess_match: no engine binary at '$engine'" >&2
    exit 1
fi
engine=$(cd "$(dirname "$engine")" && pwd)/$(basename "$engine")

# shellcheck source=tests/scripts/match_tools.sh
. "$here/match_tools.sh"
missing=()
[ -f "$fastchess" ] && [ -x "$fastchess" ] ||
    missing+=("$(configured_tool_missing fastchess "a tournament runner for UCI engines" "$fastchess" ROOKERY_FASTCHESS fastchess/fastchess)")
if $match; then stockfish=$(find_tool stockfish) || missing+=("stockfish (package stockfish)"); fi
find_tool timeout >/dev/null || missing+=("timeout (package coreutils)")
require_tools fastchess_match "${missing[@]}"

work=$(mktemp -d "${TMPDIR:-/tmp}/fastchess_match.XXXXXX")
failures=()

# ---- The compliance check ----------------------------------------------------------
(cd "$work" && timeout --kill-after=10 120 "$fastchess" --compliance "$engine") >"$work/compliance.out" 2>&1
status=$?
sed 's/\x1b\[[0-9;]*m//g' "$work/compliance.out" >"$work/compliance.txt"
if [ "$status" -ne 0 ] || ! grep -q "Engine passed all compliance checks" "$work/compliance.txt"; then
    failures+=("the compliance check failed (status $status): $(grep -v -E 'Passed' "$work/compliance.txt" | tail -3)")
else
    echo "fastchess_match: compliance: $(grep -c 'Passed Step' "$work/compliance.txt") steps passed;" \
         "$(tail -1 "$work/compliance.txt")"
fi

if ! $match; then
    if [ "${#failures[@]}" -eq 0 ]; then
        rm -rf "$work"
        exit 0
    fi
    echo "fastchess_match: FAIL: ${failures[0]}"
    cat "$work/compliance.txt"
    rm -rf "$work"
    exit 1
fi

# ---- The match -----------------------------------------------------------------------
# Each game at most twice the time a side, 150 increments a side included; the games
# run two at a time; and a minute for the start-up.
run_limit=$(awk -v tc="$time_control" -v g="$games" -v c="$CONCURRENCY" 'BEGIN {
    split(tc, part, "+"); printf "%d", (g / c) * 2 * (part[1] + 150 * part[2]) + 60 }')
pgn=$work/games.pgn
match_args=(
    -engine cmd="$engine" "${engine_arguments[@]}" name=rookery option.Hash=16 option.Threads=1 option.Ponder=true option.MultiPV=2
            "option.Move Overhead=30"
    -engine cmd="$stockfish" name=stockfish option.UCI_LimitStrength=true option.UCI_Elo="$elo" option.Hash=16
            option.Threads=1
    -each tc="$time_control"
    -rounds $((games / 2)) -repeat -concurrency "$CONCURRENCY"
    "${variant[@]}"
    -openings file="$openings" format=epd order=sequential
    -maxmoves 150
    -pgnout file="$pgn"
    -log file="$work/engines.log" level=warn engine=true
)
echo "fastchess_match: fastchess ${match_args[*]}"
start=$(date +%s)
(cd "$work" && timeout --kill-after=10 "$run_limit" "$fastchess" "${match_args[@]}") >"$work/match.out" 2>&1
status=$?
elapsed=$(( $(date +%s) - start ))
sed 's/\x1b\[[0-9;]*m//g' "$work/match.out" >"$work/match.txt"
failure=$(run_failure fastchess "$status" "$run_limit")
[ -n "$failure" ] && failures+=("$failure")

summary=$work/summary.tsv
pgn_summary "$pgn" >"$summary"

check_games "$summary" stockfish
failures+=("${game_failures[@]}")
played=$games_played
[ "$played" -eq "$games" ] || failures+=("the PGN holds $played games, not $games")

# fastchess's warnings about rookery: an illegal move, an info line it cannot read,
# a crash, a disconnect, no answer in time. Only a line that goes on past a draw by
# the game's rules ("PV continues after threefold repetition") is let pass: the
# classic engine leaves repetition and the fifty-move rule to the interface.
warnings=$(grep -a -E '^Warning' "$work/match.txt" | grep -a -E 'rookery' | grep -a -v 'PV continues after' |
           sort | uniq -c)
[ -n "$warnings" ] && failures+=("fastchess warned about rookery: $(echo "$warnings" | head -5)")
reports=$(grep -a -E 'runtime error|Sanitizer' "$work/match.txt" "$work/engines.log" 2>/dev/null)
[ -n "$reports" ] && failures+=("the engine reported: $(echo "$reports" | head -3)")

grep -a -E '^(Results of|Games:|Elo:)' "$work/match.txt" | sed 's/^/fastchess_match: /'
echo "fastchess_match: run time ${elapsed} s"
if [ "${#failures[@]}" -eq 0 ]; then
    echo "fastchess_match: PASS"
    rm -rf "$work"
    exit 0
fi
for failure in "${failures[@]}"; do echo "fastchess_match: FAIL: $failure"; done
echo "fastchess_match: files kept in $work"
echo "---- last 40 lines of fastchess's output ----"
tail -n 40 "$work/match.txt"
exit 1
