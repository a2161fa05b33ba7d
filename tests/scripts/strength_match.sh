#!/usr/bin/env bash
# Measures the Strong style's playing strength with fastchess (a benchmark, not a
# test: CTest never runs it): a match against the Classic style, then one against
# stockfish limited to each UCI_Elo asked for, every game from a random opening of
# the 8-ply book, each opening played twice with the colours reversed. Prints each
# match's games, wins, draws and losses, score and Elo difference with its error.
#
# Usage: strength_match.sh [OPTION]... [ENGINE_BINARY]
#   --games N          games per match, an even number (default 100)
#   --tc TC            fastchess's time control (default 10+0.1)
#   --elo "E1 E2 ..."  stockfish's UCI_Elo for each match against it (default 2000;
#                      "" for none)
#   --others "N ..."   matches against other engines from Debian, by package name:
#                      gnuchess, glaurung, toga2, ethereal-chess (GNU Chess without
#                      its own book, Glaurung on one thread)
#   --hash MB          every engine's Hash (default: each engine's own)
#   --margin MS        the milliseconds an engine may overrun its clock before it
#                      loses on time (fastchess's timemargin; default 0)
#   --no-classic       leave the match against the Classic style out
#   --concurrency N    games played at once (default 4: eight cores, two engines a game)
#   --pgn DIR          keep each match's games in DIR (default: a temporary directory)
# ENGINE_BINARY defaults to build/rookery. fastchess is looked for beside the project
# (../shared/tools/fastchess/fastchess) and on PATH, stockfish on PATH and in
# /usr/games.
set -u

usage_error() {
    echo "strength_match: $1" >&2
    echo "usage: strength_match.sh [--games N] [--tc TC] [--elo \"E1 E2 ...\"] [--no-classic] [--concurrency N] [--pgn DIR] [ENGINE_BINARY]" >&2
    exit 2
}

here=$(cd "$(dirname "$0")" && pwd)
project=$(cd "$here/../.." && pwd)
games=100
time_control=10+0.1
elos=2000
classic=true
others=""
hash=""
margin=0
concurrency=4
pgn_dir=""
while [ "$#" -gt 0 ]; do
    case $1 in
    --games)
        [[ "${2:-}" =~ ^[0-9]*[02468]$ && "${2:-}" != 0 ]] || usage_error "--games needs an even number"
        games=$2
        shift 2 ;;
    --tc)
        [ -n "${2:-}" ] || usage_error "--tc needs a time control"
        time_control=$2
        shift 2 ;;
    --elo)
        [[ "${2-x}" =~ ^[0-9\ ]*$ ]] || usage_error "--elo needs numbers"
        elos=$2
        shift 2 ;;
    --others)
        [[ "${2-x}" =~ ^[a-z0-9\ -]*$ ]] || usage_error "--others needs package names"
        others=$2
        shift 2 ;;
    --hash)
        [[ "${2:-}" =~ ^[1-9][0-9]*$ ]] || usage_error "--hash needs a number"
        hash=$2
        shift 2 ;;
    --margin)
        [[ "${2:-}" =~ ^[0-9]+$ ]] || usage_error "--margin needs a number"
        margin=$2
        shift 2 ;;
    --no-classic)
        classic=false
        shift ;;
    --concurrency)
        [[ "${2:-}" =~ ^[1-9][0-9]*$ ]] || usage_error "--concurrency needs a number"
        concurrency=$2
        shift 2 ;;
    --pgn)
        [ -n "${2:-}" ] || usage_error "--pgn needs a directory"
        pgn_dir=$2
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
openings=$project/../shared/data/openings-8ply.epd
[ -r "$openings" ] || usage_error "no openings at $openings"
stockfish=""
if [ -n "${elos// /}" ]; then
    stockfish=$(find_tool stockfish) || usage_error "stockfish not found (Debian package stockfish)"
fi
for other in $others; do
    case $other in
    gnuchess | glaurung | toga2 | ethereal-chess) find_tool "$other" >/dev/null || usage_error "$other not found (Debian package $other)" ;;
    *) usage_error "no match known against '$other'" ;;
    esac
done
each_hash=()
[ -z "$hash" ] || each_hash=(option.Hash="$hash")

if [ -z "$pgn_dir" ]; then
    pgn_dir=$(mktemp -d "${TMPDIR:-/tmp}/strength_match.XXXXXX")
fi
mkdir -p "$pgn_dir" || exit 2
pgn_dir=$(cd "$pgn_dir" && pwd)

# One match: the Strong style against the engine described by the remaining
# arguments (fastchess -engine fields). Prints one summary line.
play() {
    local label=$1
    shift
    local log=$pgn_dir/$label.log
    # fastchess leaves its config.json in the directory it runs in.
    (cd "$pgn_dir" && "$fastchess" \
        -engine cmd="$engine" name=strong args="--style strong" \
        -engine "$@" \
        -each tc="$time_control" timemargin="$margin" "${each_hash[@]}" -rounds $((games / 2)) -games 2 -repeat -concurrency "$concurrency" \
        -openings file="$openings" format=epd order=random -recover \
        -pgnout file="$pgn_dir/$label.pgn") >"$log" 2>&1
    local score elo
    score=$(grep -E '^Games: ' "$log" | tail -1)
    elo=$(grep -E '^Elo: ' "$log" | tail -1 | sed 's/, nElo.*//')
    if [ -z "$score" ]; then
        echo "$label: no result; fastchess's output is in $log"
        return 1
    fi
    echo "$label ($time_control): $score; $elo"
}

status=0
if $classic; then
    play strong-v-classic cmd="$engine" name=classic || status=1
fi
for elo in $elos; do
    play "strong-v-stockfish-$elo" cmd="$stockfish" name="stockfish-$elo" \
        option.UCI_LimitStrength=true option.UCI_Elo="$elo" || status=1
done
for other in $others; do
    program=$(find_tool "$other")
    case $other in
    gnuchess) play strong-v-gnuchess cmd="$program" args=-u name=gnuchess option.OwnBook=false || status=1 ;;
    # Glaurung searches with 7 threads unless told otherwise.
    glaurung) play strong-v-glaurung cmd="$program" name=glaurung option.Threads=1 || status=1 ;;
    *) play "strong-v-$other" cmd="$program" name="$other" || status=1 ;;
    esac
done
echo "games in $pgn_dir"
exit "$status"
