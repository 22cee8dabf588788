#!/usr/bin/env bash
# Times morvane-sets on lists of several shapes against the same lists in one shape,
# for one or two builds side by side (runs alternate between them): dedupe and union
# of a list half bare ICCIDs and half padded with "F", the same in five shapes (bare,
# "F", a trailing blank, quoted, labelled), and intersect against a B with a trailing
# blank on a fifth of its lines. Each figure is a median wall time; "x plain" is that
# against the plain lists' same operation with the same build.
#
# Usage: bench/mixed-shapes.sh NEW/morvane-sets [OLD/morvane-sets]   (LINES=1000000, RUNS=3,
#   CASES="dedupe a|union a b|..." a subset, '|'-separated)
set -euo pipefail
lines=${LINES:-1000000}
runs=${RUNS:-3}
bins=("$@")
((${#bins[@]} >= 1)) || { echo "usage: $0 NEW/morvane-sets [OLD/morvane-sets]" >&2; exit 2; }
root=$(cd "$(dirname "$0")/.." && pwd)
for ((k = 0; k < ${#bins[@]}; k++)); do bins[k]=$(cd "$(dirname "${bins[k]}")" && pwd)/$(basename "${bins[k]}"); done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"

# The lists of bench/compare-with-sort-comm.sh, and the same lines in other shapes.
awk -v n="$lines" -v a=a -v b=b -v shapes=1 -f "$root/bench/iccid-lists.awk"

median() { sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
now() { date +%s.%N; }
cases=("dedupe a" "dedupe half-a" "dedupe five-a" "union a b" "union half-a half-b" "union five-a five-b"
       "intersect a b" "intersect a blank-b" "intersect five-a five-b" "a-minus-b a b" "b-minus-a a b" "complement a b")
if [[ -n ${CASES:-} ]]; then IFS='|' read -r -a cases <<<"$CASES"; fi
declare -A times
for ((r = 0; r < runs; r++)); do
    for c in "${cases[@]}"; do
        for ((k = 0; k < ${#bins[@]}; k++)); do
            t0=$(now)
            ${bins[k]} $c >/dev/null
            t1=$(now)
            times["$k|$c"]+="$(echo "$t1 - $t0" | bc) "
        done
    done
done
printf '%-26s' "LINES=$lines RUNS=$runs"
for ((k = 0; k < ${#bins[@]}; k++)); do printf '%22s' "build $((k + 1)) s (x plain)"; done
echo
declare -A plain=([dedupe]="dedupe a" [union]="union a b" [intersect]="intersect a b" [a-minus-b]="a-minus-b a b"
                  [b-minus-a]="b-minus-a a b" [complement]="complement a b")
for c in "${cases[@]}"; do
    printf '%-26s' "$c"
    for ((k = 0; k < ${#bins[@]}; k++)); do
        m=$(echo ${times["$k|$c"]} | tr ' ' '\n' | median)
        p=$(echo ${times["$k|${plain[${c%% *}]}"]} | tr ' ' '\n' | median)
        printf '%14.3f (%4.2fx)' "$m" "$(echo "$m / $p" | bc -l)"
    done
    echo
done
