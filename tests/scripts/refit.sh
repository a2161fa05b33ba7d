#!/usr/bin/env bash
# The Strong style's evaluation weights fitted again from a neutral start to the
# results of the engine's own games: the games, then the fit. A developer's tool,
# never run by the tests; on seven cores the games take about 45 minutes, the fit
# about 10.
#
# Usage:
#   refit.sh games [--cores LIST] [--passes N] [--prefix NAME] [--kinds "KIND..."]
#                  DIRECTORY ENGINE_BINARY
#       self-play of the Strong style from every opening of openings-8ply.epd, each
#       with both colours, at several node limits and clocks (the list below), into
#       DIRECTORY/*.pgn in coordinates, as rookery-tune reads them, one file a kind
#       (a file there already is kept). N passes of the clock games (default 1: they
#       differ from pass to pass, unlike the node-limited ones, which are the same
#       game every time). NAME begins every file's name, for a second set of games
#       (by another engine) beside the first; --kinds plays only the kinds named
#       (nodes3000 ... nodes20000, clock1, clock2).
#   refit.sh fit [--cores LIST] DIRECTORY TUNER_BINARY [TUNER_OPTIONS...]
#       rookery-tune --neutral-start on every DIRECTORY/*.pgn; the fitted weights.cpp
#       on standard output, the fit's figures on standard error.
#
# --cores LIST (default 8-14) pins every game and the fit to those cores (taskset);
# as many games run at once as LIST names cores.
set -u

here=$(cd "$(dirname "$0")" && pwd)
project=$(cd "$here/../.." && pwd)
# shellcheck source=tests/scripts/match_tools.sh
. "$here/match_tools.sh"

usage_error() {
    echo "refit: $1" >&2
    echo "usage: refit.sh games [--cores LIST] [--passes N] [--prefix NAME] [--kinds \"KIND...\"] DIRECTORY ENGINE_BINARY" >&2
    echo "       refit.sh fit [--cores LIST] DIRECTORY TUNER_BINARY [TUNER_OPTIONS...]" >&2
    exit 1
}

# The number of cores a taskset list such as 8-14 or 0,2,4-6 names.
core_count() {
    local count=0 part
    IFS=, read -ra parts <<<"$1"
    for part in "${parts[@]}"; do
        if [[ $part =~ ^([0-9]+)-([0-9]+)$ ]]; then
            count=$((count + BASH_REMATCH[2] - BASH_REMATCH[1] + 1))
        else
            count=$((count + 1))
        fi
    done
    echo "$count"
}

# The games: a name, then fastchess's limits for the first engine and for the second.
# Node-limited games are the same game every time they are played, so the two sides
# get different limits, and an opening's two games (colours reversed) differ.
readonly GAME_KINDS=(
    "nodes3000 nodes=3000 nodes=4500"
    "nodes4000 nodes=4000 nodes=6000"
    "nodes6000 nodes=6000 nodes=9000"
    "nodes8000 nodes=8000 nodes=12000"
    "nodes10000 nodes=10000 nodes=15000"
    "nodes15000 nodes=15000 nodes=22500"
    "nodes20000 nodes=20000 nodes=30000"
)
readonly CLOCK_KINDS=(
    "clock1 tc=1+0.01 tc=1+0.01"
    "clock2 tc=2+0.02 tc=2+0.02"
)

play_games() {
    local directory=$1 engine=$2 cores=$3 passes=$4 prefix=$5 chosen=$6
    local fastchess openings
    fastchess=$(find_fastchess "$project") || { echo "refit: no fastchess" >&2; exit 1; }
    openings=$project/../shared/data/openings-8ply.epd
    [ -f "$openings" ] || openings=/work/shared/data/openings-8ply.epd
    [ -f "$openings" ] || { echo "refit: no openings-8ply.epd" >&2; exit 1; }
    local rounds
    rounds=$(grep -c . "$openings")
    mkdir -p "$directory"
    local kinds=("${GAME_KINDS[@]}") pass kind
    for ((pass = 1; pass <= passes; ++pass)); do
        for kind in "${CLOCK_KINDS[@]}"; do kinds+=("$kind pass$pass"); done
    done
    for kind in "${kinds[@]}"; do
        read -r name first second suffix <<<"$kind"
        [ -n "$chosen" ] && [[ " $chosen " != *" $name "* ]] && continue
        [ -n "${suffix:-}" ] && name=$name-$suffix
        name=$prefix$name
        local pgn=$directory/$name.pgn
        if [ -s "$pgn" ]; then
            echo "refit: $pgn is there already, kept"
            continue
        fi
        echo "refit: $name ($first against $second), $((2 * rounds)) games"
        (cd "$directory" && taskset -c "$cores" "$fastchess" \
            -engine cmd="$engine" name=first option.Style=Strong "$first" \
            -engine cmd="$engine" name=second option.Style=Strong "$second" \
            -each option.Hash=16 \
            -rounds "$rounds" -games 2 -repeat -concurrency "$(core_count "$cores")" \
            -openings file="$openings" format=epd order=sequential \
            -pgnout file="$pgn.partial" notation=uci) >"$directory/$name.log" 2>&1 ||
            { echo "refit: fastchess failed, see $directory/$name.log" >&2; exit 1; }
        mv "$pgn.partial" "$pgn"
        grep -E '^(Games|Elo):' "$directory/$name.log" | tail -2
    done
}

[ "$#" -ge 1 ] || usage_error "games or fit first"
command=$1
shift
cores=8-14
passes=1
prefix=
chosen=
while [ "$#" -gt 0 ]; do
    case $1 in
    --cores) [ -n "${2:-}" ] || usage_error "--cores needs a list"; cores=$2; shift 2 ;;
    --passes) [[ "${2:-}" =~ ^[1-9][0-9]*$ ]] || usage_error "--passes needs a number"; passes=$2; shift 2 ;;
    --prefix) [[ "${2:-}" =~ ^[A-Za-z0-9_-]+$ ]] || usage_error "--prefix needs a name"; prefix=$2; shift 2 ;;
    --kinds) [ -n "${2:-}" ] || usage_error "--kinds needs a list"; chosen=$2; shift 2 ;;
    *) break ;;
    esac
done

case $command in
games)
    [ "$#" -eq 2 ] || usage_error "games needs the directory and the engine"
    engine=$(absolute_program "$2") || usage_error "no engine binary at '$2'"
    play_games "$1" "$engine" "$cores" "$passes" "$prefix" "$chosen" ;;
fit)
    [ "$#" -ge 2 ] || usage_error "fit needs the directory and the tuner"
    directory=$1
    tuner=$(absolute_program "$2") || usage_error "no tuner binary at '$2'"
    shift 2
    shopt -s nullglob
    games=("$directory"/*.pgn)
    [ "${#games[@]}" -gt 0 ] || usage_error "no games in $directory"
    exec taskset -c "$cores" "$tuner" --neutral-start --threads "$(core_count "$cores")" "$@" "${games[@]}" ;;
*)
    usage_error "unknown command '$command'" ;;
esac
