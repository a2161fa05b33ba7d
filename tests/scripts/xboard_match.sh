#!/usr/bin/env bash
# Plays a match in xboard (no GUI, under a virtual X display) between rookery and
# Fairy-Max (or Stockfish), two games of 30 seconds per side unless told otherwise,
# and checks that every game ends properly: by checkmate, stalemate or a draw
# adjudication (repetition, the 50-move rule, insufficient material). A loss on
# time, an illegal move, a false claim, a crash, a forfeit, a refused move or an
# unfinished game fails, and so does a match that does not finish in time.
#
# Usage: xboard_match.sh [OPTION]... ENGINE_BINARY
#   --positions FILE   start the games from set-up positions: FILE holds one FEN a
#                      line, and game n starts from the n-th line (xboard sends the
#                      positions as "setboard", or to a version-1 engine as "edit"
#                      blocks); each game must start from its own position.
#   --protocol 1|2     the xboard protocol version xboard speaks to rookery (its
#                      -firstProtocolVersion; default 2); version 1 sends no
#                      "protover"
#   --uci              load rookery as a UCI engine, through polyglot (xboard's
#                      -fUCI), and report the time it took per move
#   --opponent NAME    fairymax (the default) or stockfish (a UCI engine through
#                      polyglot, its strength limited with UCI_LimitStrength)
#   --elo N            Stockfish's strength (default 1350, its weakest); 0 for its
#                      full strength
#   --tc MIN:SEC       the time per game and side (default 0:30)
#   --inc SECONDS      the increment per move (default 0)
#   --moves N          N moves to each control, the clock refilled after each (xboard's
#                      -mps; default 0, the whole game in one control)
#   --ponder           both engines think on the opponent's time (xboard's
#                      -ponderNextMove): xboard sends rookery "hard" in protocol 2, and
#                      the match checks that it pondered and that the expected move
#                      came; with --uci, polyglot passes rookery "go ponder" and
#                      "ponderhit", and the match checks that it did
#   --games N          play N games, colours alternating (default 2)
#   --style NAME       rookery's playing style, classic (the default) or strong
#   --variant NAME     xboard's -variant: fischerandom for Chess960, xboard drawing a
#                      start array for each game (default: standard chess)
#   --keep DIR         play in DIR and keep it, pass or fail: the games
#                      (games.pgn, with the score and depth of every engine move as
#                      a comment, xboard's extended PGN information), xboard's
#                      debug log (xboard.debug) and polyglot's logs
# Exit status: 0 pass, 1 fail, 77 skipped (a tool is missing and CI is not set).
set -u


usage_error() {
    echo "xboard_match: $1" >&2
    echo "usage: xboard_match.sh [--positions FILE] [--protocol 1|2] [--uci] [--opponent fairymax|stockfish] [--tc MIN:SEC] [--inc SECONDS] [--moves N] [--ponder]" \
         "[--games N] [--style classic|strong] [--elo N] [--variant NAME] [--keep DIR] ENGINE_BINARY" >&2
    exit 1
}

positions=""
protocol=2
uci=false
opponent_name=fairymax
time_control=0:30
increment=0
moves_per_control=0
ponder=false
games_wanted=2
style=classic
elo=1350
keep=""
variant=""
while [ "$#" -gt 0 ]; do
    case $1 in
    --ponder)
        ponder=true
        shift ;;
    --positions)
        [ "$#" -ge 2 ] || usage_error "--positions needs a file"
        positions=$2
        shift 2 ;;
    --protocol)
        case ${2:-} in 1 | 2) protocol=$2 ;; *) usage_error "--protocol needs 1 or 2" ;; esac
        shift 2 ;;
    --uci)
        uci=true
        shift ;;
    --opponent)
        [ "$#" -ge 2 ] || usage_error "--opponent needs a name"
        case $2 in fairymax | stockfish) opponent_name=$2 ;; *) usage_error "unknown opponent '$2'" ;; esac
        shift 2 ;;
    --tc)
        [[ "${2:-}" =~ ^[0-9]+:[0-5][0-9]$ ]] || usage_error "--tc needs MIN:SEC"
        time_control=$2
        shift 2 ;;
    --inc)
        [[ "${2:-}" =~ ^[0-9]+(\.[0-9]+)?$ ]] || usage_error "--inc needs a number of seconds"
        increment=$2
        shift 2 ;;
    --moves)
        [[ "${2:-}" =~ ^[0-9]+$ ]] || usage_error "--moves needs a number of moves"
        moves_per_control=$2
        shift 2 ;;
    --games)
        [[ "${2:-}" =~ ^[1-9][0-9]*$ ]] || usage_error "--games needs a number of games"
        games_wanted=$2
        shift 2 ;;
    --style)
        case ${2:-} in classic | strong) style=$2 ;; *) usage_error "unknown style '${2:-}'" ;; esac
        shift 2 ;;
    --elo)
        [[ "${2:-}" =~ ^[0-9]+$ ]] || usage_error "--elo needs a number"
        elo=$2
        shift 2 ;;
    --variant)
        [[ "${2:-}" =~ ^[a-z]+$ ]] || usage_error "--variant needs a name"
        variant=$2
        shift 2 ;;
    --keep)
        [ "$#" -ge 2 ] || usage_error "--keep needs a directory"
        keep=$2
        shift 2 ;;
    --)
        shift
        break ;;
    -*)
        usage_error "unknown option '$1'" ;;
    *)
        break ;;
    esac
done
[ "$#" -le 1 ] || usage_error "one engine binary, after the options"
readonly GAMES=$games_wanted

# The positions the games start from, one a line, blank lines left out.
start_positions=()
if [ -n "$positions" ]; then
    [ -r "$positions" ] || usage_error "no positions file at '$positions'"
    positions=$(cd "$(dirname "$positions")" && pwd)/$(basename "$positions")
    while IFS= read -r line || [ -n "$line" ]; do
        line=${line%$'\r'}
        [[ "$line" =~ [^[:space:]] ]] && start_positions+=("$line")
    done <"$positions"
    [ "${#start_positions[@]}" -ge "$GAMES" ] ||
        usage_error "'$positions' holds ${#start_positions[@]} positions, not the $GAMES the games need"
fi

# The games of at most twice the time per side each, 150 increments a side (or the
# controls of 150 moves) included, and the pause of 3 s after each, plus start-up.
seconds_per_side=$(( 10#${time_control%%:*} * 60 + 10#${time_control##*:} ))
RUN_LIMIT_SECONDS=$(awk -v t="$seconds_per_side" -v i="$increment" -v g="$GAMES" -v m="$moves_per_control" \
    'BEGIN { controls = m > 0 ? 1 + 150 / m : 1; printf "%d", g * (2 * (t * controls + 150 * i) + 3) + 60 }')
readonly RUN_LIMIT_SECONDS

engine=${1:-}
if [ -z "$engine" ] || [ ! -x "$engine" ]; then
    echo "xboard_match: no engine binary at '${engine}'" >&2
    exit 1
fi
engine=$(cd "$(dirname "$engine")" && pwd)/$(basename "$engine")
# The command xboard (or polyglot) starts: the binary, and the style when it is not
# the default.
engine_command=$engine
[ "$style" = strong ] && engine_command="$engine --style strong"

# shellcheck source=tests/scripts/match_tools.sh
. "$(dirname "$0")/match_tools.sh"

missing=()
xboard=$(find_tool xboard) || missing+=("xboard (package xboard)")
if [ "$opponent_name" = fairymax ]; then
    fairymax=$(find_tool fairymax) || missing+=("fairymax (package fairymax)")
else
    stockfish=$(find_tool stockfish) || missing+=("stockfish (package stockfish)")
fi
# xboard starts UCI engines through polyglot, which it looks for on PATH.
if $uci || [ "$opponent_name" = stockfish ]; then
    polyglot=$(find_tool polyglot) || missing+=("polyglot (package polyglot)")
    [ -n "${polyglot:-}" ] && PATH=$PATH:$(dirname "$polyglot")
fi
find_tool xvfb-run >/dev/null || missing+=("xvfb-run (package xvfb)")
find_tool xauth >/dev/null || missing+=("xauth (package xauth)")
find_tool timeout >/dev/null || missing+=("timeout (package coreutils)")
require_tools xboard_match "${missing[@]}"

if [ -n "$keep" ]; then
    # A directory of its own: xboard appends the games to a PGN file already there.
    [ -e "$keep" ] && usage_error "'$keep' exists already"
    mkdir -p "$keep" || usage_error "cannot make '$keep'"
    work=$(cd "$keep" && pwd)
    extended_info=true
else
    work=$(mktemp -d "${TMPDIR:-/tmp}/xboard_match.XXXXXX")
    extended_info=false
fi
pgn=$work/games.pgn
debug_log=$work/xboard.debug
xboard_out=$work/xboard.out

# xboard reads and writes its settings in the home directory: give it an empty one,
# so that neither a user's settings change the match nor the match changes them.
mkdir -p "$work/home"

# Fairy-Max 5.0b as Debian packages it crashes, about every other time, on a
# command it does not know, and xboard sends it two in every engine-engine game:
# "computer" as a game starts and "result" as it ends. The opponent is reached
# through a filter that holds those two back and passes the rest on line by line.
# xboard's interrupt signal is ignored along the way, as Fairy-Max ignores it.
if [ "$opponent_name" = fairymax ]; then
    opponent=$work/fairymax-filtered
    cat >"$opponent" <<FILTER
#!/bin/sh
trap '' INT
grep --line-buffered -v -e '^computer$' -e '^result ' | exec "$fairymax"
FILTER
    chmod +x "$opponent"
    opponent_args=(-scp "$opponent" -sd "$work")
else
    # By default about 1350 Elo, Stockfish's weakest: a fair opponent that still wins.
    mkdir -p "$work/second"
    opponent_args=(-scp "$stockfish" -sUCI -sd "$work/second")
    [ "$elo" -gt 0 ] && opponent_args+=(-secondOptions "UCI_LimitStrength=1,UCI_Elo=$elo")
fi

# A UCI engine runs in a directory of its own, where polyglot keeps its log of the
# UCI dialogue.
first_log=$work/first/polyglot.log
if $uci; then
    mkdir -p "$work/first"
    engine_args=(-fcp "$engine_command" -fUCI -fd "$work/first")
else
    engine_args=(-fcp "$engine_command" -fd "$work" -firstProtocolVersion "$protocol")
fi

xboard_args=(
    -noGUI
    "${engine_args[@]}"
    "${opponent_args[@]}"
    -adapterCommand 'polyglot -noini -log true -lf "%fd/polyglot.log" -ec "%fcp" -ed "%fd"'
    -ponderNextMove "$ponder"
    -mg "$GAMES"
    -tc "$time_control"
    -sgf "$pgn" -pgnExtendedInfo "$extended_info"
    -debug -nameOfDebugFile "$debug_log"
    -testLegality true -checkMates true -testClaims true
    -materialDraws true -trivialDraws false -ruleMoves 50 -repeatsToDraw 3
    -adjudicateLossThreshold 0 -adjudicateDrawMoves 0
    -autoCallFlag true
    -matchPause 3000
    -xexit -saveSettingsOnExit false
)
# Over protocol 2 a ponder search shows only in the thinking lines, which xboard
# asks for ("post") when it shows the thinking.
$ponder && ! $uci && xboard_args+=(-showThinking true)
# A conventional control, or an increment (0 included: sudden death).
if [ "$moves_per_control" -gt 0 ]; then
    xboard_args+=(-mps "$moves_per_control")
else
    xboard_args+=(-inc "$increment")
fi
[ -n "$variant" ] && xboard_args+=(-variant "$variant")
# Index -1: every game takes the next position of the file.
[ -n "$positions" ] && xboard_args+=(-lpf "$positions" -lpi -1)

echo "xboard_match: xboard ${xboard_args[*]}"
start=$(date +%s)
HOME=$work/home timeout --kill-after=10 "$RUN_LIMIT_SECONDS" \
    xvfb-run -a "$xboard" "${xboard_args[@]}" </dev/null >"$xboard_out" 2>&1
status=$?
elapsed=$(( $(date +%s) - start ))

failures=()
failure=$(run_failure xboard "$status" "$RUN_LIMIT_SECONDS")
[ -n "$failure" ] && failures+=("$failure")

summary=$work/summary.tsv
pgn_summary "$pgn" >"$summary"

games=0
while IFS=$'\t' read -r white black result token moves fen _ comment; do
    games=$((games + 1))
    echo "game $games: $white (White) - $black (Black): $result after $moves moves {$comment}"
    lower=${comment,,}
    verdict=""
    # xboard numbers the moves of a set-up game from 1: the placement and the side to
    # move tell the position.
    expected_start=""
    if [ "${#start_positions[@]}" -gt 0 ]; then
        read -r placement to_move _ <<<"${start_positions[games - 1]:-}"
        expected_start="$placement $to_move"
        echo "    from $fen"
    fi
    read -r placement to_move _ <<<"$fen"
    if [ -n "$expected_start" ] && [ "$placement $to_move" != "$expected_start" ]; then
        verdict="started from '$fen', not from position $games of the file ('$expected_start')"
    elif [ "$result" != "$token" ]; then
        verdict="the Result tag '$result' does not match the result '$token' at the end of the moves"
    elif [[ "$lower" =~ illegal|invalid|time|forfeit|false|crash|exit|resign|abort|disconnect|stall|killed|bogus|unfinished ]]; then
        verdict="ended by '$comment'"
    else
        case $result in
        1-0 | 0-1)
            [[ "$lower" =~ checkmate|mates && ! "$lower" =~ stalemate ]] ||
                verdict="decided by '$comment', not by checkmate" ;;
        1/2-1/2)
            [[ "$lower" =~ stalemate|repetition|repeat|50|move\ rule|insufficient|material ]] ||
                verdict="drawn by '$comment', not by stalemate or a draw adjudication" ;;
        *)
            verdict="unfinished (result '$result')" ;;
        esac
    fi
    [ -n "$verdict" ] && failures+=("game $games: $verdict")
done <"$summary"
[ "$games" -eq "$GAMES" ] || failures+=("the PGN holds $games games, not $GAMES")

# The engine answers every command it does not know with an error line; a move of
# the opponent's that it refuses is a protocol fault even when the game goes on.
if [ -f "$debug_log" ]; then
    refused=$(grep -a -E '<first : (Error \(unknown command\): [a-h][0-9][a-h][0-9]|Illegal move)' "$debug_log")
    [ -n "$refused" ] && failures+=("the engine refused a move xboard sent: $(echo "$refused" | head -3)")
    # A line xboard shows the user in a popup is no part of a game that goes well.
    popups=$(grep -a -E '<first : (tellusererror|telluser|askuser) ' "$debug_log")
    [ -n "$popups" ] && failures+=("the engine had xboard show the user: $(echo "$popups" | head -3)")
    # The engine's standard error lands here too: a sanitizer build's reports.
    reports=$(grep -a -E '<first : .*(runtime error|Sanitizer)' "$debug_log")
    [ -n "$reports" ] && failures+=("the engine reported: $(echo "$reports" | head -3)")
    # A set-up game reaches the engine as a position command, not as moves from the
    # start position.
    if [ -n "$positions" ]; then
        set_ups=$(grep -a -c -E '>first : (edit|setboard)' "$debug_log")
        [ "$set_ups" -ge "$GAMES" ] ||
            failures+=("the engine was sent $set_ups set-up positions for $GAMES games")
    fi
fi

# Over the xboard protocol, the time from the last line xboard sent rookery to its
# move, by xboard's clock.
if ! $uci && [ -f "$debug_log" ]; then
    think=$(awk '
        / >first : / { sent = $1 }
        / <first : move / && sent != "" {
            ms = $1 - sent; total += ms; count++; if (ms > longest) longest = ms; sent = ""
        }
        END { if (count > 0) printf "%d moves, %.0f ms a move on average, the longest %.0f ms", count, total / count, longest }
    ' "$debug_log")
    [ -n "$think" ] && echo "xboard_match: rookery in protocol $protocol: $think"
fi

# Over protocol 2 with pondering on: thinking lines after the engine's move, before
# the opponent's, are a ponder search; when the opponent's move was the one expected,
# the search goes on, and the first thinking line after that move is past depth 1.
if $ponder && ! $uci && [ -f "$debug_log" ]; then
    read -r ponders hits < <(awk '
        / <first : move / { moved = 1; pondered = 0; next }
        / <first : +[0-9]+ +-?[0-9]+ +[0-9]+ +[0-9]+/ {
            if (moved && !pondered) { ponders++; pondered = 1 }
            if (answering) { if ($4 + 0 > 1) hits++; answering = 0 }
            next
        }
        / >first : usermove / { answering = moved && pondered; moved = 0; next }
        / >first : (new|force|result|setboard)/ { moved = 0; answering = 0 }
        END { printf "%d %d\n", ponders, hits }
    ' "$debug_log")
    echo "xboard_match: rookery pondered $ponders times, $hits of them on the move the opponent played"
    [ "$hits" -gt 0 ] || failures+=("rookery pondered on no move the opponent played (in $ponders ponder searches)")
fi

# Over UCI the engine refuses a position (the game's moves) with an info string, and
# its standard error reaches xboard's own output.
if $uci; then
    if [ -f "$first_log" ]; then
        # xboard hands polyglot its own default folder of Syzygy tables, /EGT/Syzygy,
        # which polyglot passes on as SyzygyPath: the engine's word that there is no
        # such folder, and so no tables, is no complaint about the game.
        refused=$(grep -a 'Engine->Adapter: info string' "$first_log" |
            grep -a -v -E 'info string Syzygy: (no folder /EGT/Syzygy|no tables in use; the engine plays on without them)$')
        [ -n "$refused" ] && failures+=("the engine complained: $(echo "$refused" | head -3)")
        # The time from each "go" to its "bestmove", by polyglot's clock.
        think=$(awk '
            / Adapter->Engine: go / { started = $1 }
            / Engine->Adapter: bestmove / && started != "" {
                ms = ($1 - started) * 1000; total += ms; count++; if (ms > longest) longest = ms; started = ""
            }
            END { if (count > 0) printf "%d moves, %.0f ms a move on average, the longest %.0f ms", count, total / count, longest }
        ' "$first_log")
        [ -n "$think" ] && echo "xboard_match: rookery over UCI: $think"
        if $ponder; then
            ponders=$(grep -a -c -E 'Adapter->Engine: go( .*)? ponder( |$)' "$first_log")
            hits=$(grep -a -c 'Adapter->Engine: ponderhit' "$first_log")
            echo "xboard_match: rookery pondered $ponders times, $hits of them hits"
            [ "$hits" -gt 0 ] || failures+=("polyglot sent rookery no ponderhit (in $ponders ponder searches)")
        fi
    else
        failures+=("polyglot kept no log of the UCI dialogue at $first_log")
    fi
fi
reports=$(grep -a -E 'runtime error|Sanitizer' "$xboard_out")
[ -n "$reports" ] && failures+=("the engine reported: $(echo "$reports" | head -3)")

final_score=$(grep -a 'final score' "$xboard_out" | tail -1)
[ -n "$final_score" ] && echo "xboard_match: $final_score"
echo "xboard_match: run time ${elapsed} s"
if [ "${#failures[@]}" -eq 0 ]; then
    echo "xboard_match: PASS"
    [ -z "$keep" ] && rm -rf "$work"
    exit 0
fi

for failure in "${failures[@]}"; do echo "xboard_match: FAIL: $failure"; done
echo "xboard_match: files kept in $work"
if [ -f "$debug_log" ]; then
    echo "---- engine error lines and xboard's complaints in the debug log ----"
    grep -a -n -E '<first : Error|GameEnds\([0-9]+, [^(]|Illegal|illegal|invalid|false|forfeit|exited|killed|on time' "$debug_log" |
        grep -v -E 'Error \(unknown command\): (protover|random|level|hard|easy|computer|result|accepted|rejected|ping|name|ics|nopost|post)$' |
        tail -20
    echo "---- last 80 lines of xboard's debug log ($debug_log), search lines left out ----"
    grep -a -v -E '<(first |second): +[0-9]+ +-?[0-9]+ ' "$debug_log" | tail -n 80
else
    echo "---- no debug log; xboard's output ----"
    tail -n 40 "$xboard_out"
fi
exit 1
