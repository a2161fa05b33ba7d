#!/usr/bin/env bash
# Nodes per second of two builds of rookery on the engine bench, measured in pairs,
# not a test: each round runs `rookery bench` with the base binary and then the new
# one (the order swapped every other round, so that neither always runs on a warmer
# machine), and the medians of both, the median of the rounds' ratios new / base and
# their spread (lowest and highest ratio) are printed. Both must search the same
# nodes: a change measured this way keeps the search as it is.
#
#   tests/scripts/paired_nps.sh BASE_BINARY NEW_BINARY [ROUNDS] [CORE]
#
# ROUNDS defaults to 9, CORE (one core, taskset) to 4.
set -euo pipefail

base=$1
new=$2
rounds=${3:-9}
core=${4:-4}

run() { taskset -c "$core" "$1" bench 2>/dev/null | awk '/ nodes .* nps$/ { print $1, $3 }' | tail -1; }
median() { sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

base_figures=() new_figures=() ratios=()
for ((round = 1; round <= rounds; ++round)); do
  if ((round % 2)); then
    read -r base_nodes base_nps < <(run "$base"); read -r new_nodes new_nps < <(run "$new")
  else
    read -r new_nodes new_nps < <(run "$new"); read -r base_nodes base_nps < <(run "$base")
  fi
  if [ "$base_nodes" != "$new_nodes" ]; then
    echo "the builds search different nodes: $base_nodes and $new_nodes" >&2
    exit 1
  fi
  base_figures+=("$base_nps") new_figures+=("$new_nps")
  ratios+=("$(awk -v a="$base_nps" -v b="$new_nps" 'BEGIN { printf "%.4f", b / a }')")
  echo "round $round: base $base_nps nps, new $new_nps nps, ratio ${ratios[-1]}"
done
printf 'nodes %s; median nps base %s, new %s; median ratio %s (spread %s .. %s) over %d rounds\n' \
  "$base_nodes" "$(printf '%s\n' "${base_figures[@]}" | median)" "$(printf '%s\n' "${new_figures[@]}" | median)" \
  "$(printf '%s\n' "${ratios[@]}" | median)" "$(printf '%s\n' "${ratios[@]}" | sort -g | head -1)" \
  "$(printf '%s\n' "${ratios[@]}" | sort -g | tail -1)" "$rounds"
