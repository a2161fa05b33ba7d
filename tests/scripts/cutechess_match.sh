#!/usr/bin/env bash
# rookery in cutechess-cli, the tournament runner that speaks both protocols: a short
# round robin of both styles (the Classic style as it starts, the Strong style chosen
# by "--style strong" over protocol 2 and by the option Style over UCI) and Fairy-Max,
# each pair playing two games from the same opening with colours reversed. A game
# rookery loses on time, by an illegal move, a crash, a stalled connection or a
# disconnect fails (the PGN's Termination tags and closing comments tell), and so do
# a warning of cutechess's about rookery, a game missing from the PGN and a match
# that does not finish in time. Losing games at chess is no failure.
#
# Usage: cutechess_match.sh [--uci] [--tc SECONDS+INCREMENT] CUTECHESS ENGINE_BINARY
#   --uci      rookery speaks UCI (cutechess's proto=uci); protocol 2 (proto=xboard)
#              otherwise. Fairy-Max speaks protocol 2 either way.
#   --tc TC    the time control of every engine (default 5+0.05)
# Exit status: 0 pass, 1 fail, 77 skipped (cutechess-cli, its Qt library or
# Fairy-Max is missing and CI is not set).
set -u

readonly CONCURRENCY=2
readonly GAMES=6   # three pairs, two games each
here=$(cd "$(dirname "$0")" && pwd)
readonly OPENINGS=$here/fastchess_openings.epd

usage_error() {
    echo "cutechess_match: $1" >&2
    echo "usage: cutechess_match.sh [--uci] [--tc SECONDS+INCREMENT] CUTECHESS ENGINE_BINARY" >&2
    exit 1
}

uci=false
time_control=5+0.05
while [ "$#" -gt 0 ]; do
    case $1 in
    --uci)
        uci=true
        shift ;;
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
[ "$#" -eq 2 ] || usage_error "the cutechess-cli binary and the engine binary, after the options"
cutechess=$1
engine=$2

# shellcheck source=tests/scripts/match_tools.sh
. "$here/match_tools.sh"
engine=$(absolute_program "$engine") || { echo "cutechess_match: no engine binary at '$2'" >&2; exit 1; }
missing=()
if [ ! -f "$cutechess" ] || [ ! -x "$cutechess" ]; then
    missing+=("$(configured_tool_missing cutechess-cli "a tournament runner for UCI and xboard engines" "$cutechess" ROOKERY_CUTECHESS cutechess/cutechess-cli)")
elif ! "$cutechess" --version >/dev/null 2>&1; then
    missing+=("a cutechess-cli that runs (its Qt library: package libqt5core5a)")
fi
fairymax=$(find_tool fairymax) || missing+=("fairymax (package fairymax)")
find_tool timeout >/dev/null || missing+=("timeout (package coreutils)")
require_tools cutechess_match "${missing[@]}"

if $uci; then
    protocol=uci
    classic=(-engine cmd="$engine" proto=uci name=rookery-classic option.Hash=16)
    strong=(-engine cmd="$engine" proto=uci name=rookery-strong option.Hash=16 option.Style=Strong)
else
    protocol=xboard
    classic=(-engine cmd="$engine" proto=xboard name=rookery-classic)
    strong=(-engine cmd="$engine" proto=xboard name=rookery-strong arg=--style arg=strong)
fi

work=$(mktemp -d "${TMPDIR:-/tmp}/cutechess_match.XXXXXX")
failures=()

# Each game at most twice the time a side, 150 increments a side included; the games
# run two at a time; and a minute for the start-up.
run_limit=$(awk -v tc="$time_control" -v g="$GAMES" -v c="$CONCURRENCY" 'BEGIN {
    split(tc, part, "+"); printf "%d", (g / c) * 2 * (part[1] + 150 * part[2]) + 60 }')
pgn=$work/games.pgn
match_args=(
    "${classic[@]}" "${strong[@]}"
    -engine cmd="$fairymax" proto=xboard name=fairymax
    -tournament round-robin -games 2 -repeat -concurrency "$CONCURRENCY"
    -each tc="$time_control"
    -openings file="$OPENINGS" format=epd order=sequential
    -resign movecount=3 score=800 -draw movenumber=40 movecount=8 score=10 -maxmoves 150
    -pgnout "$pgn"
)
echo "cutechess_match: cutechess-cli ${match_args[*]}"
start=$(date +%s)
(cd "$work" && timeout --kill-after=10 "$run_limit" "$cutechess" "${match_args[@]}" -debug) >"$work/match.log" 2>&1
status=$?
elapsed=$(( $(date +%s) - start ))
failure=$(run_failure cutechess-cli "$status" "$run_limit")
[ -n "$failure" ] && failures+=("$failure")

summary=$work/summary.tsv
pgn_summary "$pgn" >"$summary"

check_games "$summary" fairymax
failures+=("${game_failures[@]}")
played=$games_played
[ "$played" -eq "$GAMES" ] || failures+=("the PGN holds $played games, not $GAMES")

# cutechess's warnings about rookery (a move it cannot read, an unknown feature, an
# answer it did not expect), and anything a sanitizer build reports.
warnings=$(grep -a -E '^Warning' "$work/match.log" | grep -a -E 'rookery' | sort | uniq -c)
[ -n "$warnings" ] && failures+=("cutechess warned about rookery: $(echo "$warnings" | head -5)")
reports=$(grep -a -E 'runtime error|Sanitizer' "$work/match.log")
[ -n "$reports" ] && failures+=("the engine reported: $(echo "$reports" | head -3)")

grep -a -E '^ +[0-9]+ (rookery|fairymax)' "$work/match.log" | sed 's/^/cutechess_match: /'
echo "cutechess_match: $played games in protocol $protocol, run time ${elapsed} s"
if [ "${#failures[@]}" -eq 0 ]; then
    echo "cutechess_match: PASS"
    rm -rf "$work"
    exit 0
fi
for failure in "${failures[@]}"; do echo "cutechess_match: FAIL: $failure"; done
echo "cutechess_match: files kept in $work"
echo "---- the last 40 lines of cutechess's output that are no engine traffic ----"
grep -a -v -E '^[0-9]+ [<>]' "$work/match.log" | tail -n 40
exit 1
