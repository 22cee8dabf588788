#!/usr/bin/env bash
# Times each set operation of morvane-sets against DuckDB doing the same operation on
# the same two files (bench/duckdb/sets.mjs: both files read, the operation in SQL,
# the answer ordered by bytes and written), side by side in one run, alternating, on
# two files of LINES ICCIDs that share half their lines. Both are whole processes
# timed from start to exit; both use every core.
# We hold ourselves to: at 10,000,000 lines every operation at least 10x faster.
#
# Usage: bench/compare-with-duckdb.sh [PATH/TO/morvane-sets [LINES]]
#   LINES lines per file (default 1000000; also from the environment)
#   RUNS=5 (runs per side, medians reported), OPS="intersect union ..." (a subset),
#   MIN_RATIO (default 10 from 10,000,000 lines, else 0: exit status 1 if an
#   operation is slower than that)
# DuckDB comes from the npm registry, the version and checksums pinned by
# bench/duckdb/package-lock.json (npm ci, no install scripts), into
# ${XDG_CACHE_HOME:-~/.cache}/morvane-bench/duckdb on the first run.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
bin=${1:-${MORVANE_SETS:-$root/build/tools/morvane-sets}}
lines=${2:-${LINES:-1000000}}
runs=${RUNS:-5}
if ((lines >= 10000000)); then min_ratio=${MIN_RATIO:-10}; else min_ratio=${MIN_RATIO:-0}; fi
[[ -x $bin ]] || { echo "morvane-sets not found at $bin (build it, or pass its path)" >&2; exit 2; }
command -v node >/dev/null && command -v npm >/dev/null ||
    { echo "Node.js and npm are needed (apt-get install nodejs npm)" >&2; exit 2; }
bin=$(cd "$(dirname "$bin")" && pwd)/$(basename "$bin")

duck=${XDG_CACHE_HOME:-$HOME/.cache}/morvane-bench/duckdb
if ! cmp -s "$root/bench/duckdb/package-lock.json" "$duck/package-lock.json" ||
    [[ ! -d $duck/node_modules/@duckdb/node-api ]]; then
    mkdir -p "$duck"
    cp "$root/bench/duckdb/package.json" "$root/bench/duckdb/package-lock.json" "$duck/"
    npm ci --ignore-scripts --no-audit --no-fund --prefix "$duck" >&2
fi
cp "$root/bench/duckdb/sets.mjs" "$duck/"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
awk -v n="$lines" -f "$root/bench/iccid-lists.awk"

median() { sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
all_ops=(intersect union a-minus-b b-minus-a complement)
ops=()
for op in "${all_ops[@]}"; do
    if [[ -z ${OPS:-} || " $OPS " == *" $op "* ]]; then ops+=("$op"); fi
done

printf '%s lines per file, %s runs each, alternating; medians of wall and CPU (user+sys) seconds\n' "$lines" "$runs"
printf '%-11s %8s %8s %9s %9s %8s %8s  %s\n' operation ours "ours cpu" duckdb "duck cpu" ratio "cpu rat" result
failed=0
for op in "${ops[@]}"; do
    ours=() ours_cpu=() theirs=() theirs_cpu=()
    for ((r = 0; r < runs; r++)); do
        /usr/bin/time -f '%e %U %S' -o ours.time "$bin" "$op" a.txt b.txt >ours.txt
        /usr/bin/time -f '%e %U %S' -o theirs.time node "$duck/sets.mjs" "$op" a.txt b.txt theirs.txt
        read -r w u s <ours.time
        ours+=("$w") ours_cpu+=("$(awk -v u="$u" -v s="$s" 'BEGIN { print u + s }')")
        read -r w u s <theirs.time
        theirs+=("$w") theirs_cpu+=("$(awk -v u="$u" -v s="$s" 'BEGIN { print u + s }')")
    done
    if cmp -s ours.txt theirs.txt; then same=same; else same=DIFFERENT; failed=1; fi
    m_ours=$(printf '%s\n' "${ours[@]}" | median)
    m_ours_cpu=$(printf '%s\n' "${ours_cpu[@]}" | median)
    m_theirs=$(printf '%s\n' "${theirs[@]}" | median)
    m_theirs_cpu=$(printf '%s\n' "${theirs_cpu[@]}" | median)
    ratio=$(awk -v a="$m_theirs" -v b="$m_ours" 'BEGIN { print a / b }')
    cpu_ratio=$(awk -v a="$m_theirs_cpu" -v b="$m_ours_cpu" 'BEGIN { print a / b }')
    verdict=ok
    if awk -v r="$ratio" -v m="$min_ratio" 'BEGIN { exit !(r < m) }'; then verdict="SLOWER THAN ${min_ratio}x"; failed=1; fi
    printf '%-11s %8.3f %8.3f %9.3f %9.3f %7.1fx %7.1fx  %s, %s\n' "$op" "$m_ours" "$m_ours_cpu" \
        "$m_theirs" "$m_theirs_cpu" "$ratio" "$cpu_ratio" "$same" "$verdict"
done
exit $failed
