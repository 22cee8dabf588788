#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# morvane-sets.exe under Wine against the Linux build's morvane-sets: the same
# standard output and error, byte for byte, and the same exit code, for every
# operation and the options that reshape lines, on lists of its own (LF and CR LF,
# blank-edged, 19 and 20 digits, repeats, a Chinese file name, standard input) and on
# any list files given after the programs.
#   windows-sets.sh LINUX-MORVANE-SETS WINE-RUNNER MORVANE-SETS.EXE [LIST...]
set -uo pipefail
linux=$1 runner=$2 exe=$3
shift 3
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
export LC_ALL=C.UTF-8

# Lists of its own: shapes the engine keys apart and lines it keeps as text.
python3 - "$dir" <<'PY'
import random, sys
d = sys.argv[1]
rnd = random.Random(28)
def luhn(body):
    total = 0
    for i, ch in enumerate(reversed(body)):
        v = int(ch) * (2 if i % 2 == 0 else 1)
        total += v - 9 if v > 9 else v
    return body + str((10 - total % 10) % 10)
ids = [luhn("898601" + "".join(rnd.choice("0123456789") for _ in range(13))) for _ in range(3000)]
def write(name, lines, crlf=False):
    with open(f"{d}/{name}", "wb") as f:
        f.write(("\r\n" if crlf else "\n").join(lines).encode() + (b"\r\n" if crlf else b"\n"))
a = ids[:2000] + ids[:50] + [" " + ids[5], ids[6] + "\t", "8.98601E+19", "abc", "Ärger", ""]
b = ids[1000:] + [i[:19] for i in ids[100:300]] + ["ABC", "ärger"]
write("a.txt", a)
write("b.txt", b)
write("a-crlf.txt", a, crlf=True)
write("清单 乙.txt", b, crlf=True)
with open(f"{d}/oneline.txt", "w") as f:
    f.write(", ".join(ids[:40]) + "\n")
PY

failures=0 runs=0
# Runs one command line on both builds and compares what they give.
same() {
    runs=$((runs + 1))
    (cd "$dir" && "$linux" "$@" <"$dir/a.txt" >"$dir/l.out" 2>"$dir/l.err"); local lrc=$?
    (cd "$dir" && "$runner" "$exe" "$@" <"$dir/a.txt" >"$dir/w.out" 2>"$dir/w.err"); local wrc=$?
    if [ $lrc -ne $wrc ] || ! cmp -s "$dir/l.out" "$dir/w.out" || ! cmp -s "$dir/l.err" "$dir/w.err"; then
        failures=$((failures + 1))
        echo "DIFFERS: morvane-sets $* (exit $lrc on Linux, $wrc on Windows)"
        cmp "$dir/l.out" "$dir/w.out" | head -n 2
        diff <(head -c 2000 "$dir/l.err") <(head -c 2000 "$dir/w.err") | head -n 6
    fi
}

pairs=("a.txt b.txt" "a-crlf.txt 清单 乙.txt" "- b.txt")
given=("$@")
for ((k = 0; k + 1 < ${#given[@]}; k++)); do pairs+=("${given[k]} ${given[k + 1]}"); done
for pair in "${pairs[@]}"; do
    read -r x y <<<"$pair"
    [ "$pair" = "a-crlf.txt 清单 乙.txt" ] && y="清单 乙.txt"
    for op in intersect union a-minus-b b-minus-a complement; do
        same "$op" "$x" "$y"
        same --trim --distinct "$op" "$x" "$y"
        same --trim --match-first 19 "$op" "$x" "$y"
    done
    same audit "$x" "$y"
    same audit --json "$x" "$y"
done
for f in a.txt a-crlf.txt "清单 乙.txt" oneline.txt - "${given[@]}"; do
    for op in dedupe cut19 complete20; do
        same "$op" "$f"
        same --trim "$op" "$f"
    done
    same --split --distinct dedupe "$f"
    same audit --json "$f"
done
# Errors say the same: a missing file, a folder, a bad option.
same intersect missing.txt b.txt
same union a.txt "$dir"
same --frobnicate intersect a.txt b.txt
same intersect - -

echo "$runs command lines, $failures differ"
[ $failures -eq 0 ]
