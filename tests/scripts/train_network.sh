#!/usr/bin/env bash
# A network trained from positions files end to end, as the shipped networks are made:
# trainer/train.py on Debian's /usr/bin/python3, pinned to a few cores, with the data's
# own record of how it was generated (a file of datagen command lines, seeds and node
# budgets) copied into the network's provenance file. A developer's tool, never run by
# the tests.
#
# Usage:
#   train_network.sh [--cores LIST] [--notes FILE] OUTPUT.rknn DATA.rkp... [-- TRAINER_OPTIONS...]
#       writes OUTPUT.rknn, OUTPUT.rknn.check (the check positions' float scores) and
#       OUTPUT.rknn.txt (the provenance), the checkpoints in OUTPUT.checkpoints/.
#       TRAINER_OPTIONS go to train.py as they are (--epochs, --blend, --batch-size...;
#       /usr/bin/python3 trainer/train.py --help lists them).
#   train_network.sh --resume CHECKPOINT [--cores LIST] OUTPUT.rknn [-- TRAINER_OPTIONS...]
#       goes on from a checkpoint (with its data and settings).
#
# --cores LIST (default 0-3) pins the run to those cores (taskset), and the trainer
# uses as many threads. --notes FILE: each line of FILE becomes a --provenance-note
# (e.g. the data folder's PROVENANCE.txt).
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
project=$(cd "$here/../.." && pwd)
python=/usr/bin/python3

cores=0-3
notes=
resume=
while [ $# -gt 0 ]; do
    case $1 in
        --cores) cores=$2; shift 2 ;;
        --notes) notes=$2; shift 2 ;;
        --resume) resume=$2; shift 2 ;;
        *) break ;;
    esac
done
if [ $# -lt 1 ]; then
    sed -n '2,23p' "$0" | sed 's/^# \{0,1\}//' >&2
    exit 2
fi
output=$1
shift
data=()
while [ $# -gt 0 ] && [ "$1" != "--" ]; do
    data+=("$1")
    shift
done
[ "${1:-}" = "--" ] && shift

if ! "$python" -c "import torch, numpy" 2>/dev/null; then
    echo "train_network: $python has no torch or numpy: apt-get install python3-torch python3-numpy" >&2
    exit 1
fi
# The threads: as many as the cores named (a list like 0-3,6 counted out).
threads=$("$python" -c "
import sys
count = 0
for part in sys.argv[1].split(','):
    low, _, high = part.partition('-')
    count += int(high or low) - int(low) + 1
print(count)" "$cores")

arguments=(--output "$output" --threads "$threads")
if [ -n "$resume" ]; then
    arguments+=(--resume "$resume")
else
    [ "${#data[@]}" -gt 0 ] || { echo "train_network: no positions files" >&2; exit 2; }
    arguments+=("${data[@]}")
fi
if [ -n "$notes" ]; then
    while IFS= read -r line; do
        [ -n "$line" ] && arguments+=(--provenance-note "$line")
    done < "$notes"
fi

taskset -c "$cores" "$python" "$project/trainer/train.py" "${arguments[@]}" "$@"
echo
cat "$output.txt"
