#!/usr/bin/env bash
# PyChess's engine probe, as a user meets it: an xboard-protocol entry for rookery in
# PyChess's engine list (as its "New engine" dialog or a hand-written list makes
# one), PyChess started (no GUI shown, under a virtual X display), and its list read
# back once PyChess has probed the engine. PyChess drops an engine its probe
# rejects; one it accepts it keeps, with the checksum of its binary and what its
# features told it (analysis, the options).
#
# Usage: pychess_probe.sh ENGINE_BINARY
# Exit status: 0 pass, 1 fail, 77 skipped (PyChess or Xvfb is not installed and CI is
# not set).
set -u
source "$(dirname "$0")/match_tools.sh"

# PyChess gives an engine a minute to answer before it gives up on it.
readonly PROBE_SECONDS=100

engine=${1:-}
if [ -z "$engine" ] || [ ! -x "$engine" ]; then
    echo "pychess_probe: no engine binary at '${engine}'" >&2
    exit 1
fi
engine=$(cd "$(dirname "$engine")" && pwd)/$(basename "$engine")

missing=()
pychess=$(find_tool pychess) || missing+=("pychess (package pychess)")
find_tool xvfb-run >/dev/null || missing+=("xvfb-run (package xvfb)")
find_tool python3 >/dev/null || missing+=("python3")
require_tools pychess_probe "${missing[@]}"

# PyChess keeps its settings, its engine list and its log under the home folder:
# give it one of its own.
work=$(mktemp -d "${TMPDIR:-/tmp}/pychess_probe.XXXXXX")
home=$work/home
list=$home/.config/pychess/engines.json
mkdir -p "$home/.config/pychess"
python3 - "$engine" "$list" <<'LIST'
import json, sys
engine, path = sys.argv[1], sys.argv[2]
entry = {"name": "rookery", "command": engine, "protocol": "xboard", "recheck": True,
         "country": "unknown", "comment": "", "level": 20}
json.dump([entry], open(path, "w"))
LIST

# The entry as PyChess leaves it: "probed" with what it found, "dropped", or "waiting".
entry_state() {
    python3 - "$list" <<'STATE'
import json, sys
try:
    engines = json.load(open(sys.argv[1]))
except (OSError, ValueError):
    print("waiting"); sys.exit()
found = [e for e in engines if e.get("name") == "rookery"]
if not found:
    print("dropped")
elif found[0].get("md5") and not found[0].get("recheck"):
    e = found[0]
    options = ",".join(o.get("name", "") for o in e.get("options", []))
    print("probed protocol=%s analyze=%s options=%s" % (e.get("protocol"), e.get("analyze"), options))
else:
    print("waiting")
STATE
}

HOME=$home XDG_CONFIG_HOME=$home/.config XDG_DATA_HOME=$home/.local/share XDG_CACHE_HOME=$home/.cache \
    timeout --kill-after=10 "$PROBE_SECONDS" xvfb-run -a "$pychess" >"$work/pychess.out" 2>&1 &
pychess_pid=$!

state=waiting
for _ in $(seq "$PROBE_SECONDS"); do
    sleep 1
    state=$(entry_state)
    [ "$state" != waiting ] && break
    kill -0 "$pychess_pid" 2>/dev/null || break
done
kill "$pychess_pid" 2>/dev/null
wait "$pychess_pid" 2>/dev/null

echo "pychess_probe: rookery's entry: $state"
failures=()
case $state in
probed*)
    [[ "$state" == *"protocol=xboard"* ]] || failures+=("PyChess no longer takes rookery for an xboard engine")
    [[ "$state" == *"analyze=True"* ]] || failures+=("PyChess did not learn that rookery analyses")
    [[ "$state" == *"options="*Style* ]] || failures+=("PyChess did not learn rookery's options") ;;
dropped)
    failures+=("PyChess's probe rejected rookery and dropped its entry") ;;
*)
    failures+=("PyChess did not finish probing rookery within ${PROBE_SECONDS} s") ;;
esac

if [ "${#failures[@]}" -eq 0 ]; then
    echo "pychess_probe: PASS"
    rm -rf "$work"
    exit 0
fi
for failure in "${failures[@]}"; do echo "pychess_probe: FAIL: $failure"; done
echo "pychess_probe: files kept in $work"
grep -h -i -E "rookery|discover" "$home"/.local/share/pychess/*.log 2>/dev/null | tail -20
exit 1
