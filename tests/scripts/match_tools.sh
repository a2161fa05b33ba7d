# Sourced by the match scripts: finding the tools a match needs, giving up when one
# is missing, and reading the games of a PGN file.

# The path of a program: on PATH, or in /usr/games, where Debian puts xboard,
# fairymax and stockfish and which is not always on PATH. Status 1 when it is nowhere.
find_tool() {
    command -v "$1" 2>/dev/null && return 0
    [ -x "/usr/games/$1" ] && { echo "/usr/games/$1"; return 0; }
    return 1
}

# run_failure TOOL STATUS LIMIT: what went wrong with a match run under `timeout`
# LIMIT seconds that ended with STATUS (a hang, or the tool's own failure); nothing
# when it ended well.
run_failure() {
    if [ "$2" -eq 124 ] || [ "$2" -eq 137 ]; then
        echo "the match did not finish within $3 s (hang)"
    elif [ "$2" -ne 0 ]; then
        echo "$1 exited with status $2"
    fi
}

# find_fastchess PROJECT: the tournament runner beside the project
# (../shared/tools/fastchess/fastchess), or on PATH. Status 1 when it is nowhere.
find_fastchess() {
    local beside=$1/../shared/tools/fastchess/fastchess
    [ -x "$beside" ] && { echo "$beside"; return 0; }
    command -v fastchess
}

# absolute_program PATH: the absolute path of an executable file. Status 1 when PATH
# is none.
absolute_program() {
    [ -f "$1" ] && [ -x "$1" ] || return 1
    echo "$(cd "$(dirname "$1")" && pwd)/$(basename "$1")"
}

# The folder beside the project's checkout where the tools that are no Debian
# package are kept (../shared/tools), as an absolute path, there or not.
shared_tools_dir() {
    realpath -m "$(dirname "${BASH_SOURCE[0]}")/../../../shared/tools"
}

# configured_tool_missing NAME WHAT GIVEN VARIABLE PLACE: what to say of a tool that
# cmake was to find (into the cache variable VARIABLE, passed here as GIVEN) beside
# the checkout, in PLACE under the shared tools, or on PATH, and that is not there.
configured_tool_missing() {
    local name=$1 what=$2 given=$3 variable=$4 place=$5
    if [ -z "$given" ] || [[ "$given" == *-NOTFOUND ]]; then
        echo "$name ($what): cmake found none, neither beside the checkout at $(shared_tools_dir)/$place" \
             "nor on PATH; put it there and run cmake again, or give its path with cmake -D$variable=/path/to/$name"
    else
        echo "$name ($what): nothing runnable at $given, where cmake's $variable points;" \
             "give another with cmake -D$variable=/path/to/$name"
    fi
}

# require_tools SCRIPT MISSING...: returns when nothing is missing; otherwise names
# each missing tool and exits, failing (1) on CI, which must have them all, and
# skipped (77) elsewhere.
require_tools() {
    local script=$1
    shift
    [ "$#" -eq 0 ] && return 0
    local tool
    for tool in "$@"; do echo "$script: missing $tool"; done
    if [ -n "${CI:-}" ]; then
        echo "$script: FAIL: CI must have every tool of the test"
        exit 1
    fi
    echo "$script: skipped, for want of what is missing above"
    exit 77
}

# pgn_games PGN: one line a game, tab-separated: white, black, the Result tag, the
# FEN tag ("-" without one), the Termination tag ("-" without one) and the
# movetext, comments included, its lines joined and every run of blanks made one.
pgn_games() {
    [ -s "$1" ] || return 0
    awk '
        function tag(line) { sub(/^\[[A-Za-z]+ "/, "", line); sub(/"\]\r?$/, "", line); return line }
        function flush() {
            if (!in_game) return
            gsub(/[ \t\r]+/, " ", movetext)
            sub(/^ /, "", movetext)
            printf "%s\t%s\t%s\t%s\t%s\t%s\n", white, black, result, (fen == "" ? "-" : fen),
                   (termination == "" ? "-" : termination), movetext
            in_game = 0
        }
        /^\[Event / { flush(); in_game = 1; white = black = result = movetext = fen = termination = ""; next }
        /^\[White "/ { white = tag($0); next }
        /^\[Black "/ { black = tag($0); next }
        /^\[Result "/ { result = tag($0); next }
        /^\[FEN "/ { fen = tag($0); next }
        /^\[Termination "/ { termination = tag($0); next }
        /^\[/ { next }
        { movetext = movetext " " $0 }
        END { flush() }
    ' "$1"
}

# pgn_summary PGN: one line a game, tab-separated: white, black, the Result tag, the
# result token at the end of the movetext, the number of moves, the FEN tag of a game
# from a set-up position ("-" without one), the Termination tag ("-" without one),
# and the closing comment (the last {...} of the movetext).
pgn_summary() {
    pgn_games "$1" | awk -F '\t' '
        {
            text = $6
            comment = ""
            rest = text
            while (match(rest, /\{[^}]*\}/)) {
                comment = substr(rest, RSTART + 1, RLENGTH - 2)
                rest = substr(rest, RSTART + RLENGTH)
            }
            token = ""
            if (match(text, /(1-0|0-1|1\/2-1\/2|\*) *$/)) token = substr(text, RSTART, RLENGTH)
            sub(/ +$/, "", token)
            # The move numbers, counted with the comments (scores such as 1000.02) left out.
            moves = 0
            scan = text
            gsub(/\{[^}]*\}/, " ", scan)
            while (match(scan, /[0-9]+\./)) {
                n = substr(scan, RSTART, RLENGTH - 1) + 0
                if (n > moves) moves = n
                scan = substr(scan, RSTART + RLENGTH)
            }
            printf "%s\t%s\t%s\t%s\t%d\t%s\t%s\t%s\n", $1, $2, $3, token, moves, $4, $5, comment
        }
    '
}

# check_games SUMMARY OPPONENT: prints each game of a pgn_summary file, and sets
# games_played to their number and game_failures to a line for each game that ended
# neither by the rules (no Termination tag, or "normal") nor by adjudication (a time
# forfeit, an illegal move, an abandoned, stalled or unterminated game), unless
# OPPONENT is the side that lost it.
check_games() {
    games_played=0
    game_failures=()
    local white black result moves termination comment loser
    while IFS=$'\t' read -r white black result _ moves _ termination comment; do
        games_played=$((games_played + 1))
        echo "game $games_played: $white (White) - $black (Black): $result in $moves moves, $termination {$comment}"
        loser=""
        case $result in 1-0) loser=$black ;; 0-1) loser=$white ;; esac
        case $termination in
        - | normal | adjudication) ;;
        *) [ "$loser" = "$2" ] || game_failures+=("game $games_played: ended by '$termination' {$comment}") ;;
        esac
    done <"$1"
}
