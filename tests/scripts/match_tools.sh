# Sourced by the match scripts: finding the tools a match needs, and giving up when
# one is missing.

# The path of a program: on PATH, or in /usr/games, where Debian puts xboard,
# fairymax and stockfish and which is not always on PATH. Status 1 when it is nowhere.
find_tool() {
    command -v "$1" 2>/dev/null && return 0
    [ -x "/usr/games/$1" ] && { echo "/usr/games/$1"; return 0; }
    return 1
}

# require_tools SCRIPT MISSING...: returns when nothing is missing; otherwise names
# each missing tool and exits, failing (1) on CI, which must have them all, and
# skipped (77) elsewhere.
require_tools() {
    local script=$1
    shift
    [ "$#" -eq 0 ] && return 0
    local tool
    for tool in "$@"; do echo "$script: missing $tool" >&2; done
    if [ -n "${CI:-}" ]; then
        echo "$script: FAIL: CI must have every tool of the match" >&2
        exit 1
    fi
    echo "$script: skipped: $* not installed"
    exit 77
}
