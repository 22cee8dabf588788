#!/usr/bin/env bash
# Times morvane-sets reading real exports against the same ICCIDs as a plain UTF-8
# list, in one run: a 3-column CSV (ICCID,状态,入库日期, a header) in UTF-8, GB18030 and
# UTF-16 with --column 1, and the same rows as an .xlsx. Each figure is the median
# wall time of `dedupe` (read, key, sort, write) and GNU time's peak memory; "x" is
# the ratio to its baseline: the plain list for the CSVs, the UTF-8 CSV for the xlsx.
# CPU seconds (user + system) are printed too: on a shared, loaded machine they say
# more than the wall clock.
#
# OLD=PATH/TO/another/morvane-sets adds that build's reading of the same workbook, right
# after this one's, so that two builds are compared in the same run.
#
# Usage: bench/exports.sh [PATH/TO/morvane-sets]   (LINES=10000000, XLSX_LINES=1000000, RUNS=3, OLD=)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bin=${1:-$root/build/tools/morvane-sets}
bin=$(cd "$(dirname "$bin")" && pwd)/$(basename "$bin")
lines=${LINES:-10000000}
xlsx_lines=${XLSX_LINES:-1000000}
runs=${RUNS:-3}
old=${OLD:-}
[ -z "$old" ] || old=$(cd "$(dirname "$old")" && pwd)/$(basename "$old")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"

# The ICCIDs of the other benchmarks, as a list and as a spreadsheet's export.
awk -v n="$lines" -v a=plain.txt -v b=/dev/null -f "$root/bench/iccid-lists.awk"
table() { awk 'BEGIN { print "ICCID,状态,入库日期" } { printf "%s,%s,2024-%02d-%02d\r\n", $0, NR % 3 ? "在库" : "已激活", NR % 12 + 1, NR % 28 + 1 }'; }
table <plain.txt >table.csv
iconv -f UTF-8 -t GB18030 table.csv >table-gb18030.csv
iconv -f UTF-8 -t UTF-16 table.csv >table-utf16.csv   # with a byte-order mark, as "Unicode text" is
head -n "$xlsx_lines" plain.txt >plain-x.txt
table <plain-x.txt >table-x.csv
python3 "$root/bench/write-xlsx.py" table-x.csv table-x.xlsx

median() { sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
declare -A secs rss cpu
run() {   # NAME ARGS...   (BIN= another morvane-sets)
    local name=$1 t m
    shift
    local ts="" ms="" cs="" u s
    for ((r = 0; r < runs; r++)); do
        /usr/bin/time -f '%e %M %U %S' -o time.txt "${BIN:-$bin}" dedupe "$@" >out.txt
        read -r t m u s <time.txt
        ts+="$t"$'\n'
        ms+="$m"$'\n'
        cs+="$(echo "$u + $s" | bc)"$'\n'
    done
    secs[$name]=$(printf '%s' "$ts" | median)
    rss[$name]=$(printf '%s' "$ms" | median)
    cpu[$name]=$(printf '%s' "$cs" | median)
    cmp -s out.txt expected.txt || { echo "$name: output differs from the plain list's" >&2; exit 1; }
}
"$bin" dedupe plain.txt >expected.txt
run plain plain.txt
run csv-column-1 --column 1 table.csv
run gb18030-column-1 --column 1 table-gb18030.csv
run utf16-column-1 --column 1 table-utf16.csv
"$bin" dedupe plain-x.txt >expected.txt
run csv-1m-column-1 --column 1 table-x.csv
run xlsx-1m-column-1 --column 1 table-x.xlsx
[ -z "$old" ] || BIN=$old run xlsx-1m-old --column 1 table-x.xlsx

ratio() { echo "scale=2; $1 / $2" | bc; }
printf '%-18s %8s %8s %8s %8s %8s %8s  %s\n' case seconds "x time" "cpu s" "x cpu" "peak MB" "x mem" baseline
line() {   # CASE BASELINE
    printf '%-18s %8s %8s %8s %8s %8s %8s  %s\n' "$1" "${secs[$1]}" "$(ratio "${secs[$1]}" "${secs[$2]}")" "${cpu[$1]}" \
        "$(ratio "${cpu[$1]}" "${cpu[$2]}")" "$((rss[$1] / 1024))" "$(ratio "${rss[$1]}" "${rss[$2]}")" "$2"
}
for c in plain csv-column-1 gb18030-column-1 utf16-column-1; do line "$c" plain; done
for c in csv-1m-column-1 xlsx-1m-column-1 ${old:+xlsx-1m-old}; do line "$c" csv-1m-column-1; done
echo "lines: $lines (xlsx: $xlsx_lines); sizes: $(ls -l --block-size=M plain.txt table.csv table-gb18030.csv table-utf16.csv table-x.xlsx | awk '{ printf "%s %s  ", $9, $5 }')"
