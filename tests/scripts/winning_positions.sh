#!/usr/bin/env bash
# How rookery converts the winning positions it reaches in real GUI games (a
# measurement, not a test: CTest does not run it).
#
# Plays matches in xboard through xboard_match.sh: xboard's native protocol and
# UCI through polyglot, each against Fairy-Max and against a strength-limited
# Stockfish; then rates every position of every game with rookery to move by a
# fixed short search of Stockfish at full strength, and counts the games in which
# rookery stood at +3.00 or better on two of its moves in a row, and how many of
# those it won, drew and lost. It also plays king-and-queen and king-and-rook
# against a lone king from random legal positions with rookery to move, against
# Stockfish at full strength, and counts the mates delivered before the fifty-move
# rule. Every game in which rookery announced a mate and did not mate is listed:
# the ones whose mate its search had proved (a mate in N moves by a depth of 2N
# plies) apart from the ones that only its table vouched for.
#
# Usage: winning_positions.sh [OPTION]... ENGINE_BINARY
#   --games N      games per match (default 26; rookery plays White in the odd ones)
#   --endings N    positions of each ending, KQK and KRK (default 16, even)
#   --tc MIN:SEC   time per game and side (default 1:00)
#   --inc SECONDS  increment per move (default 0.5)
#   --elo N        the limited Stockfish's strength (default 1350)
#   --depth N      Stockfish's depth when it rates a position (default 10)
#   --jobs N       matches played at once (default 4), one processor each or so
#   --style NAME   rookery's playing style
#   --seed N       seed of the random endings (default 1)
#   --out DIR      where the games and the figures go (default a new directory
#                  under /tmp); it must not exist yet
#   --rate PGN     only rate the games of a PGN file that xboard_match.sh --keep
#                  kept, and print the line of each game
#   --again DIR    play nothing: rate the games an earlier run kept in DIR again
#                  and print the figures
set -u

usage_error() {
    echo "winning_positions: $1" >&2
    echo "usage: winning_positions.sh [--games N] [--endings N] [--tc MIN:SEC] [--inc SECONDS] [--elo N]" \
         "[--depth N] [--jobs N] [--style NAME] [--seed N] [--out DIR] ENGINE_BINARY" >&2
    echo "       winning_positions.sh --rate PGN | --again DIR" >&2
    exit 1
}

games=26
endings=16
time_control=1:00
increment=0.5
elo=1350
depth=10
jobs=4
style=""
seed=1
out=""
rate_only=""
again=""
while [ "$#" -gt 0 ]; do
    case $1 in
    --games | --endings | --elo | --depth | --jobs | --seed)
        [[ "${2:-}" =~ ^[0-9]+$ ]] || usage_error "$1 needs a number"
        declare "${1#--}=$2"
        shift 2 ;;
    --tc | --inc | --style | --out | --rate | --again)
        [ "$#" -ge 2 ] || usage_error "$1 needs a value"
        case $1 in
        --tc) time_control=$2 ;; --inc) increment=$2 ;; --style) style=$2 ;; --out) out=$2 ;;
        --rate) rate_only=$2 ;; --again) again=$2 ;;
        esac
        shift 2 ;;
    -*) usage_error "unknown option '$1'" ;;
    *) break ;;
    esac
done
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=tests/scripts/match_tools.sh
. "$here/match_tools.sh"
stockfish=$(find_tool stockfish) || usage_error "stockfish is not installed"

# ---- Stockfish as a coprocess ------------------------------------------------------

start_stockfish() {
    coproc STOCKFISH { "$stockfish"; }
    printf 'uci\nsetoption name Threads value 1\nsetoption name Hash value 32\nisready\n' >&"${STOCKFISH[1]}"
    while IFS= read -r line <&"${STOCKFISH[0]}"; do [ "$line" = readyok ] && break; done
}

stop_stockfish() {
    printf 'quit\n' >&"${STOCKFISH[1]}"
    wait "$STOCKFISH_PID" 2>/dev/null
}

# The position command of a start ("startpos" or a FEN) and a list of moves.
position_command() {
    local start=$1
    shift
    local command
    if [ "$start" = startpos ]; then command="position startpos"; else command="position fen $start"; fi
    [ "$#" -gt 0 ] && command+=" moves $*"
    echo "$command"
}

# Sets `board` (64 characters, a8 first, '.' for an empty square), `legal` (the legal
# moves) and `checked` (whether the side to move is in check) for a position command.
read_position() {
    # The count runs on Stockfish's search thread: its total line ends it.
    printf '%s\nd\ngo perft 1\n' "$1" >&"${STOCKFISH[1]}"
    legal=()
    board=""
    checked=false
    local line placement
    while IFS= read -r line <&"${STOCKFISH[0]}"; do
        case $line in
        "Nodes searched:"*) break ;;
        "Fen: "*)
            placement=${line#Fen: }
            placement=${placement%% *}
            board=""
            local i c
            for ((i = 0; i < ${#placement}; i++)); do
                c=${placement:i:1}
                case $c in
                /) ;;
                [1-8]) board+=$(printf '%*s' "$c" '' | tr ' ' .) ;;
                *) board+=$c ;;
                esac
            done ;;
        "Checkers: "*) [[ "${line#Checkers: }" =~ [a-h] ]] && checked=true ;;
        [a-h][1-8][a-h][1-8]*:*) legal+=("${line%%:*}") ;;
        esac
    done
}

# Stockfish's score of a position for the side to move, in centipawns (a mate as
# 100000 less its plies, a mate against as its negative).
rate_position() {
    printf '%s\ngo depth %d\n' "$1" "$depth" >&"${STOCKFISH[1]}"
    local line score=0
    while IFS= read -r line <&"${STOCKFISH[0]}"; do
        if [[ "$line" =~ \ score\ (cp|mate)\ (-?[0-9]+) ]]; then
            local value=${BASH_REMATCH[2]}
            if [ "${BASH_REMATCH[1]}" = cp ]; then score=$value
            elif [ "$value" -gt 0 ]; then score=$((100000 - 2 * value + 1))
            else score=$((-100000 - 2 * value)); fi
        fi
        [[ "$line" == bestmove* ]] && break
    done
    echo "$score"
}

square_index() {  # e4 -> its index in `board`
    local file=$(($(printf '%d' "'${1:0:1}") - 97)) rank=${1:1:1}
    echo $(((8 - rank) * 8 + file))
}

# The legal move (of `legal`, on `board`) that a SAN move names, or "".
san_to_uci() {
    local san=${1%%[+#!?]*}
    local move piece file="" rank="" target promotion=""
    if [ "$san" = O-O ] || [ "$san" = O-O-O ]; then
        for move in "${legal[@]}"; do
            local from=${board:$(square_index "${move:0:2}"):1}
            [[ "$from" == [Kk] && "${move:0:1}" == e ]] || continue
            [ "$san" = O-O ] && [ "${move:2:1}" = g ] && { echo "$move"; return; }
            [ "$san" = O-O-O ] && [ "${move:2:1}" = c ] && { echo "$move"; return; }
        done
        return
    fi
    [[ "$san" =~ ^([KQRBN]?)([a-h]?)([1-8]?)x?([a-h][1-8])=?([QRBN]?)$ ]] || return
    piece=${BASH_REMATCH[1]:-P}
    file=${BASH_REMATCH[2]}
    rank=${BASH_REMATCH[3]}
    target=${BASH_REMATCH[4]}
    promotion=${BASH_REMATCH[5],,}
    for move in "${legal[@]}"; do
        [ "${move:2:2}" = "$target" ] || continue
        [ "${move:4:1}" = "$promotion" ] || continue
        [ -z "$file" ] || [ "${move:0:1}" = "$file" ] || continue
        [ -z "$rank" ] || [ "${move:1:1}" = "$rank" ] || continue
        local moved=${board:$(square_index "${move:0:2}"):1}
        [ "${moved^^}" = "$piece" ] || continue
        echo "$move"
        return
    done
}

# ---- Games -------------------------------------------------------------------------

# One line a game of a PGN file, tab-separated: White, Black, Result, the FEN
# ("startpos" without one), the closing comment ("-" without one), then the moves
# as SAN=SCORE/DEPTH (of the move's comment, "" without one).
pgn_moves() {
    pgn_games "$1" | awk -F '\t' '
        {
            text = $6
            n = 0
            last_comment = ""
            while (length(text) > 0) {
                sub(/^ +/, "", text)
                if (text == "") break
                if (substr(text, 1, 1) == "{") {
                    rest = index(text, "}")
                    last_comment = substr(text, 2, rest - 2)
                    text = substr(text, rest + 1)
                    # The score comment of an engine move: "+1.25/8 0.3".
                    if (n > 0 && scores[n] == "" && match(last_comment, /^[-+]?[0-9]+\.[0-9]+\/[0-9]+/))
                        scores[n] = substr(last_comment, 1, RLENGTH)
                    continue
                }
                rest = index(text, " ")
                if (rest == 0) { token = text; text = "" } else { token = substr(text, 1, rest - 1); text = substr(text, rest + 1) }
                sub(/^[0-9]+\.+/, "", token)
                if (token == "" || token ~ /^(1-0|0-1|1\/2-1\/2|\*)$/ || token ~ /^\$/) continue
                sans[++n] = token
                scores[n] = ""
            }
            line = $1 "\t" $2 "\t" $3 "\t" ($4 == "-" ? "startpos" : $4) "\t" (last_comment == "" ? "-" : last_comment)
            for (i = 1; i <= n; i++) line = line "\t" sans[i] "=" scores[i]
            print line
        }
    '
}

# Rates the games of a match: one line a game, tab-separated: the game's number,
# rookery's colour, its result (win, draw, loss), whether it stood at +3.00 or
# better on two of its moves in a row (yes/no), the first move number at which it
# did, the first mate it announced and the first it announced with a depth that
# proves it (both as MATE@MOVE, the mate in moves; "-" for none), the closing
# comment, and the moves in coordinates.
rate_games() {
    local pgn=$1
    start_stockfish
    local number=0
    while IFS=$'\t' read -r -a fields; do
        number=$((number + 1))
        local white=${fields[0]} result=${fields[2]} start=${fields[3]} closing=${fields[4]}
        local colour=black
        [[ "${white,,}" == *rookery* ]] && colour=white
        local outcome=draw
        case "$result:$colour" in 1-0:white | 0-1:black) outcome=win ;; 1-0:black | 0-1:white) outcome=loss ;; esac
        local to_move=white
        [ "$start" != startpos ] && [[ "$start" == *" b "* ]] && to_move=black
        local first_to_move=$to_move
        local moves=() previous_high=false reached=no reached_at=- announced=- proved=-
        local ply=0 item
        for item in "${fields[@]:5}" END; do
            local move_number=$((ply / 2 + 1))
            [ "$first_to_move" = black ] && move_number=$(((ply + 1) / 2 + 1))
            if [ "$to_move" = "$colour" ]; then
                local score
                score=$(rate_position "$(position_command "$start" "${moves[@]}")")
                if [ "$score" -ge 300 ]; then
                    if $previous_high && [ "$reached" = no ]; then reached=yes; reached_at=$move_number; fi
                    previous_high=true
                else
                    previous_high=false
                fi
            fi
            [ "$item" = END ] && break
            local san=${item%=*} comment=${item##*=}
            if [ "$to_move" = "$colour" ] && [ "$proved" = - ] && [ -n "$comment" ]; then
                # xboard gives a mate as 1000.00 pawns or so, less (xboard protocol)
                # or more (UCI through polyglot) the distance. A mate in N moves is
                # proved by a depth of 2N plies.
                local hundredths=${comment%/*} searched=${comment#*/}
                hundredths=${hundredths//[.+]/}
                hundredths=$((10#${hundredths#-}))
                if [[ "$comment" != -* ]] && [ "$hundredths" -ge 99900 ]; then
                    local mate
                    if [ "$hundredths" -le 100000 ]; then mate=$(((100000 - hundredths + 1) / 2))
                    else mate=$((hundredths - 100000)); fi
                    [ "$announced" = - ] && announced=$mate@$move_number
                    [ "$searched" -ge $((2 * mate)) ] && proved=$mate@$move_number
                fi
            fi
            read_position "$(position_command "$start" "${moves[@]}")"
            local move
            move=$(san_to_uci "$san")
            if [ -z "$move" ]; then
                echo "winning_positions: game $number of $pgn: no legal move reads '$san'" >&2
                break
            fi
            moves+=("$move")
            ply=$((ply + 1))
            if [ "$to_move" = white ]; then to_move=black; else to_move=white; fi
        done
        printf '%d\t%s\t%s\t%s\t%s\t%s\t%s\t%s\t%s\n' "$number" "$colour" "$outcome" "$reached" "$reached_at" \
            "$announced" "$proved" "$closing" "$(position_command "$start" "${moves[@]}")"
    done < <(pgn_moves "$pgn")
    stop_stockfish
}

# ---- Endings -----------------------------------------------------------------------

# `count` legal positions of king and `piece` against a king with the strong side to
# move, which Stockfish rates as won; White strong in the odd ones (rookery plays
# White in the odd games), Black in the even ones.
random_endings() {
    local piece=$1 count=$2
    start_stockfish
    local made=0
    while [ "$made" -lt "$count" ]; do
        local strong=$((RANDOM % 64)) weak=$((RANDOM % 64)) extra=$((RANDOM % 64))
        if [ "$strong" -eq "$weak" ] || [ "$strong" -eq "$extra" ] || [ "$weak" -eq "$extra" ]; then continue; fi
        local df=$((strong % 8 - weak % 8)) dr=$((strong / 8 - weak / 8))
        [ "${df#-}" -le 1 ] && [ "${dr#-}" -le 1 ] && continue
        local white_strong=$(((made + 1) % 2))
        local king=K lone=k own=$piece side=w other=b
        if [ "$white_strong" -eq 0 ]; then king=k lone=K own=${piece,,} side=b other=w; fi
        local squares=() i
        for ((i = 0; i < 64; i++)); do squares+=(.); done
        squares[strong]=$king
        squares[weak]=$lone
        squares[extra]=$own
        local placement="" rank file empty
        for ((rank = 0; rank < 8; rank++)); do
            empty=0
            for ((file = 0; file < 8; file++)); do
                local c=${squares[rank * 8 + file]}
                if [ "$c" = . ]; then empty=$((empty + 1)); continue; fi
                [ "$empty" -gt 0 ] && placement+=$empty
                empty=0
                placement+=$c
            done
            [ "$empty" -gt 0 ] && placement+=$empty
            [ "$rank" -lt 7 ] && placement+=/
        done
        # The lone king, not to move, must not stand in check.
        read_position "position fen $placement $other - - 0 1"
        $checked && continue
        local fen="$placement $side - - 0 1"
        [ "$(rate_position "position fen $fen")" -ge 500 ] || continue
        echo "$fen"
        made=$((made + 1))
    done
    stop_stockfish
}

# ---- The run -----------------------------------------------------------------------

if [ -n "$rate_only" ]; then
    [ -r "$rate_only" ] || usage_error "no PGN file at '$rate_only'"
    rate_games "$rate_only"
    exit 0
fi
matches=()
for route in xboard uci; do
    for opponent in fairymax stockfish; do matches+=("$route-$opponent"); done
    for ending in kqk krk; do matches+=("$route-$ending"); done
done

play_match() {
    local name=$1 route=${1%%-*} kind=${1#*-}
    local arguments=(--games "$games" --tc "$time_control" --inc "$increment" "${style_option[@]}")
    [ "$route" = uci ] && arguments+=(--uci)
    case $kind in
    fairymax) ;;
    stockfish) arguments+=(--opponent stockfish --elo "$elo") ;;
    *) arguments=(--games "$endings" --tc "$time_control" --inc "$increment" "${style_option[@]}"
                  --opponent stockfish --elo 0 --positions "$out/$kind.fen")
       [ "$route" = uci ] && arguments+=(--uci) ;;
    esac
    bash "$here/xboard_match.sh" "${arguments[@]}" --keep "$out/$name" "$engine" >"$out/$name.log" 2>&1
    echo "winning_positions: $name played: $(grep -a -E 'final score|PASS|FAIL' "$out/$name.log" | tr '\n' ' ')"
}

# Rates the games of every match kept in $out, a few matches at once.
rate_matches() {
    local name
    for name in "${matches[@]}"; do
        [ -s "$out/$name/games.pgn" ] || continue
        rate_games "$out/$name/games.pgn" >"$out/$name.tsv" &
        while [ "$(jobs -rp | wc -l)" -ge "$jobs" ]; do wait -n; done
    done
    wait
}

print_figures() {
    echo
    echo "route   opponent   games  at +3.00  won drawn lost   not won after announcing a proved mate (an unproved one)"
    for name in "${matches[@]}"; do
        [ -f "$out/$name.tsv" ] || continue
        case $name in *-kqk | *-krk) continue ;; esac
        awk -F '\t' -v name="$name" '
            { games++ }
            $4 == "yes" { reached++; outcome[$3]++ }
            $7 != "-" && $3 != "win" { thrown = thrown " " $1 }
            $7 == "-" && $6 != "-" && $3 != "win" { unproved = unproved " " $1 }
            END {
                split(name, part, "-")
                printf "%-7s %-10s %5d %9d %4d %5d %4d  %s (%s)\n", part[1], part[2], games, reached, outcome["win"],
                       outcome["draw"], outcome["loss"], (thrown == "" ? "none" : "games" thrown),
                       (unproved == "" ? "none" : "games" unproved)
            }' "$out/$name.tsv"
    done
    echo
    echo "route   ending   positions  mated  not mated (how the game ended; the first mate proved, MATE@MOVE)"
    for name in "${matches[@]}"; do
        [ -f "$out/$name.tsv" ] || continue
        case $name in *-kqk | *-krk) ;; *) continue ;; esac
        awk -F '\t' -v name="$name" '
            { games++ }
            $3 == "win" && $8 ~ /[Cc]heckmate|mates/ { mated++; next }
            { missed = missed " " $1 " (" $8 ($7 == "-" ? "" : "; a mate proved: " $7) ")" }
            END {
                split(name, part, "-")
                printf "%-7s %-8s %9d %6d  %s\n", part[1], toupper(part[2]), games, mated, (missed == "" ? "none" : missed)
            }' "$out/$name.tsv"
    done
    echo
    echo "winning_positions: per game (number, colour, result, at +3.00, from move, first mate announced, first" \
         "mate proved, ending, moves) in $out/*.tsv"
}

if [ -n "$again" ]; then
    [ -d "$again" ] || usage_error "no directory '$again'"
    out=$(cd "$again" && pwd)
    rate_matches
    print_figures
    exit 0
fi
[ "$#" -eq 1 ] || usage_error "one engine binary, after the options"
[ $((endings % 2)) -eq 0 ] || usage_error "--endings must be even: the colours alternate"
engine=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
[ -x "$engine" ] || usage_error "no engine binary at '$1'"
if [ -z "$out" ]; then
    out=$(mktemp -d "${TMPDIR:-/tmp}/winning_positions.XXXXXX")
else
    [ -e "$out" ] && usage_error "'$out' exists already"
    mkdir -p "$out"
fi
out=$(cd "$out" && pwd)
style_option=()
[ -n "$style" ] && style_option=(--style "$style")

RANDOM=$seed
for piece in Q R; do random_endings "$piece" "$endings" >"$out/k${piece,,}k.fen"; done

echo "winning_positions: games and figures in $out"
for name in "${matches[@]}"; do
    while [ "$(jobs -rp | wc -l)" -ge "$jobs" ]; do wait -n; done
    play_match "$name" &
done
wait

rate_matches
print_figures
