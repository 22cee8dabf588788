#!/usr/bin/env bash
# morvane-sets.exe under Wine against the Linux morvane-sets, side by side in one run,
# on two files of LINES ICCIDs that share half their lines (bench/iccid-lists.awk):
# intersect, union and dedupe, the median of RUNS wall times each, and their ratio
# (Wine's time over Linux's). Outputs are compared too: any difference fails.
#
# Usage: bench/windows-sets.sh [LINES]   (default 1000000; RUNS=3)
#   LINUX=build/tools/morvane-sets  WINDOWS=build-windows/tools/morvane-sets.exe
#   RUNNER=build-windows/wine-run
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
lines=${1:-${LINES:-1000000}}
runs=${RUNS:-3}
linux=${LINUX:-$root/build/tools/morvane-sets}
windows=${WINDOWS:-$root/build-windows/tools/morvane-sets.exe}
runner=${RUNNER:-$root/build-windows/wine-run}
for f in "$linux" "$windows" "$runner"; do
    [[ -e $f ]] || { echo "not found: $f (make program windows)" >&2; exit 2; }
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
awk -v n="$lines" -f "$root/bench/iccid-lists.awk"

now() { date +%s.%N; }
median() { sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
# Seconds for one run of a command line, its output to the named file.
timed() {
    local out=$1
    shift
    local t0
    t0=$(now)
    "$@" >"$out"
    echo "$(now) - $t0" | bc -l
}

# Wine's own start, measured apart: a run of --help.
start=()
for ((r = 0; r < runs; r++)); do start+=("$(timed /dev/null "$runner" "$windows" --help)"); done
printf '%s lines per file, %s runs each; medians in seconds (Wine start alone: %.2f s)\n' \
    "$lines" "$runs" "$(printf '%s\n' "${start[@]}" | median)"
printf '%-10s %8s %8s %7s\n' operation linux wine ratio
for op in intersect union dedupe; do
    args=("$op" a.txt b.txt)
    [[ $op == dedupe ]] && args=(dedupe a.txt)
    l=() w=()
    for ((r = 0; r < runs; r++)); do
        l+=("$(timed linux.txt "$linux" "${args[@]}")")
        w+=("$(timed wine.txt "$runner" "$windows" "${args[@]}")")
    done
    cmp -s linux.txt wine.txt || { echo "$op: the outputs differ" >&2; exit 1; }
    lm=$(printf '%s\n' "${l[@]}" | median)
    wm=$(printf '%s\n' "${w[@]}" | median)
    printf '%-10s %8.2f %8.2f %7.2f\n' "$op" "$lm" "$wm" "$(echo "$wm / $lm" | bc -l)"
done
