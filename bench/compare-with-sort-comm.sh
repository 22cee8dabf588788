#!/usr/bin/env bash
# Times each set operation of morvane-sets against `LC_ALL=C sort` of both files plus
# `comm`, side by side in one run, on two files of LINES ICCIDs that share half their
# lines; also morvane-sets' system time and peak resident memory (GNU time).
# We hold ourselves to: at 1,000,000 lines every operation at least 5x faster than
# sort + comm; at 10,000,000 at least 15x, system time under a fifth of the wall
# time, peak memory at most 1.3x the bytes of the two files.
#
# Usage: bench/compare-with-sort-comm.sh [PATH/TO/morvane-sets [LINES]]
#   LINES lines per file (default 1000000; also from the environment)
#   RUNS=5 (runs per side, medians reported), OPS="intersect union ..." (a subset),
#   FLOOR (default build/bench/morvane-bench-kernel-floor, when built): its column
#   "floor s/w" is the system time of the kernel's part of the same work alone
#   against our wall time, the least system share this machine allows at our speed;
#   MIN_RATIO (default 5 below 10,000,000 lines, 15 from there: exit status 1 if an
#   operation is slower than that, or, from 10,000,000 lines, over the system time
#   or memory bounds)
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
bin=${1:-${MORVANE_SETS:-$root/build/tools/morvane-sets}}
lines=${2:-${LINES:-1000000}}
runs=${RUNS:-5}
if ((lines >= 10000000)); then min_ratio=${MIN_RATIO:-15}; else min_ratio=${MIN_RATIO:-5}; fi
[[ -x $bin ]] || { echo "morvane-sets not found at $bin (build it, or pass its path)" >&2; exit 2; }
[[ -x /usr/bin/time ]] || { echo "GNU time (/usr/bin/time) is needed" >&2; exit 2; }
bin=$(cd "$(dirname "$bin")" && pwd)/$(basename "$bin")
# The kernel's part of the same work alone (bench/KernelFloor.cpp), when built: its
# system time against our wall time is the least system share we could show.
floor=${FLOOR:-$root/build/bench/morvane-bench-kernel-floor}
[[ -x $floor ]] || floor=

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"

# 1.5 x LINES distinct ICCIDs, half of each file shared (bench/iccid-lists.awk).
awk -v n="$lines" -f "$root/bench/iccid-lists.awk"
input_bytes=$(($(stat -c %s a.txt) + $(stat -c %s b.txt)))

now() { date +%s.%N; }
median() { sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

# op, comm flags ("" = all three columns, tabs removed: the union)
all_ops=(intersect:-12 union: a-minus-b:-23 b-minus-a:-13 complement:-3)
ops=()
for entry in "${all_ops[@]}"; do
    if [[ -z ${OPS:-} || " $OPS " == *" ${entry%%:*} "* ]]; then ops+=("$entry"); fi
done

printf '%s lines per file (%s bytes in both), %s runs each; medians in seconds\n' "$lines" "$input_bytes" "$runs"
printf '%-11s %9s %10s %7s %9s %11s %9s %8s  %s\n' operation ours "sort+comm" ratio "sys/wall" "floor s/w" "peak MB" "RSS/in" result
failed=0
for entry in "${ops[@]}"; do
    op=${entry%%:*}
    flags=${entry#*:}
    ours=() theirs=() sys=() rss=() floor_sys=()
    for ((r = 0; r < runs; r++)); do
        t0=$(now)
        /usr/bin/time -f '%S %M' -o usage.txt "$bin" "$op" a.txt b.txt >ours.txt
        t1=$(now)
        LC_ALL=C sort a.txt >sa.txt
        LC_ALL=C sort b.txt >sb.txt
        if [[ -n $flags ]]; then LC_ALL=C comm $flags sa.txt sb.txt >theirs.txt; else LC_ALL=C comm sa.txt sb.txt >theirs.txt; fi
        t2=$(now)
        ours+=("$(awk -v a="$t0" -v b="$t1" 'BEGIN { print b - a }')")
        theirs+=("$(awk -v a="$t1" -v b="$t2" 'BEGIN { print b - a }')")
        read -r s m <usage.txt
        sys+=("$s")
        rss+=("$m")
        if [[ -n $floor ]]; then
            /usr/bin/time -f '%S' -o floor.txt "$floor" a.txt b.txt "$((m / 1024))" "$(($(stat -c %s ours.txt) >> 20))" >floor-out.txt
            floor_sys+=("$(cat floor.txt)")
        fi
    done
    # Same lines? (the files hold no repeats, so comm's answer is the multiset answer)
    tr -d '\t' <theirs.txt >theirs-flat.txt
    if cmp -s ours.txt theirs-flat.txt; then same=same; else same=DIFFERENT; failed=1; fi
    m_ours=$(printf '%s\n' "${ours[@]}" | median)
    m_theirs=$(printf '%s\n' "${theirs[@]}" | median)
    m_sys=$(printf '%s\n' "${sys[@]}" | median)
    max_rss=$(printf '%s\n' "${rss[@]}" | sort -g | tail -1)
    ratio=$(awk -v a="$m_theirs" -v b="$m_ours" 'BEGIN { print a / b }')
    sys_share=$(awk -v s="$m_sys" -v w="$m_ours" 'BEGIN { print s / w }')
    rss_share=$(awk -v m="$max_rss" -v b="$input_bytes" 'BEGIN { print m * 1024 / b }')
    floor_share=-
    if [[ -n $floor ]]; then
        floor_share=$(printf '%s\n' "${floor_sys[@]}" | median | awk -v w="$m_ours" '{ printf "%.2f", $1 / w }')
    fi
    verdict=ok
    if awk -v r="$ratio" -v m="$min_ratio" 'BEGIN { exit !(r < m) }'; then verdict="SLOWER THAN ${min_ratio}x"; failed=1; fi
    if ((lines >= 10000000)); then
        if awk -v s="$sys_share" 'BEGIN { exit !(s >= 0.2) }'; then verdict+=", SYSTEM TIME OVER 1/5"; failed=1; fi
        if awk -v s="$rss_share" 'BEGIN { exit !(s > 1.3) }'; then verdict+=", MEMORY OVER 1.3x"; failed=1; fi
    fi
    printf '%-11s %9.3f %10.3f %6.1fx %9.2f %11s %9.0f %7.2fx  %s, %s\n' "$op" "$m_ours" "$m_theirs" "$ratio" \
        "$sys_share" "$floor_share" "$((max_rss / 1024))" "$rss_share" "$same" "$verdict"
done
exit $failed
