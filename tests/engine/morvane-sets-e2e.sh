#!/usr/bin/env bash
# End-to-end runs of morvane-sets: files, "-" for standard input, CR LF and CR input,
# a missing file, usage errors and a line complete20 rejects; audit (its trouble and
# --list), --split, --ungroup, --match-first and the check-digit warning; --trim and
# --distinct against a model; a failing input or output that must end the run.
# Usage: morvane-sets-e2e.sh PATH/TO/morvane-sets
# With MORVANE_SETS_WINDOWS=1 (the Windows build under Wine), what only a POSIX
# system has (/dev/stdin, FIFOs, names that are not UTF-8, address-space limits) is
# skipped with its reason.
set -u
bin=${1:?path to morvane-sets}
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
failures=0
windows=${MORVANE_SETS_WINDOWS:-0}
posix_only() { # NAME: true on POSIX; on Windows says why NAME is skipped
    ((windows)) || return 0
    echo "skip $1: POSIX only (Windows has no /dev/stdin, FIFOs, non-UTF-8 names or address-space limits)"
    return 1
}

# check NAME EXPECTED_STATUS EXPECTED_STDOUT EXPECTED_STDERR_PATTERN -- COMMAND...
check() {
    local name=$1 status=$2 out=$3 err=$4
    shift 5
    "$@" >"$dir/out" 2>"$dir/err" </dev/null
    local got=$?
    local ok=1
    [[ $got == "$status" ]] || ok=0
    [[ $(cat "$dir/out"; echo .) == "$(printf '%b.' "$out")" ]] || ok=0
    if [[ -n $err ]]; then grep -q -- "$err" "$dir/err" || ok=0; else [[ ! -s $dir/err ]] || ok=0; fi
    if ((ok)); then
        echo "ok   $name"
    else
        echo "FAIL $name: status $got (want $status)"
        echo "  stdout: $(od -c "$dir/out" | head -5)"
        echo "  stderr: $(cat "$dir/err")"
        failures=$((failures + 1))
    fi
}

printf '3\n1\n2\n2\n5\n' >"$dir/a"          # a small worked example
printf '2\r\n4\r\n5\r\n5\r\n' >"$dir/b"     # the same B with CR LF breaks
printf '2\r4\r5\r5' >"$dir/b-cr"            # lone CR, no final break
: >"$dir/empty"

check "intersect" 0 '2\n5\n' '' -- "$bin" intersect "$dir/a" "$dir/b"
check "union" 0 '1\n2\n3\n4\n5\n' '' -- "$bin" union "$dir/a" "$dir/b"
check "a-minus-b" 0 '1\n2\n3\n' '' -- "$bin" a-minus-b "$dir/a" "$dir/b"
check "b-minus-a" 0 '4\n5\n' '' -- "$bin" b-minus-a "$dir/a" "$dir/b"
check "complement" 0 '1\n2\n3\n4\n5\n' '' -- "$bin" complement "$dir/a" "$dir/b"
check "lone CR input" 0 '4\n5\n' '' -- "$bin" b-minus-a "$dir/a" "$dir/b-cr"
check "empty file" 0 '' '' -- "$bin" intersect "$dir/a" "$dir/empty"
check "stdin as A" 0 '2\n5\n' '' -- bash -c "printf '3\n1\n2\n2\n5' | \"\$0\" intersect - \"\$1\"" "$bin" "$dir/b"
check "stdin as B" 0 '4\n5\n' '' -- bash -c "cat \"\$1\" | \"\$0\" b-minus-a \"\$2\" -" "$bin" "$dir/b" "$dir/a"
check "dedupe" 0 '\n1\n10\n9\n' '' -- bash -c "printf '9\n10\n\n1\n9\n\n' | \"\$0\" dedupe -" "$bin"
check "dedupe mixed case" 0 'A1\na1\nB\n' '' -- bash -c "printf 'a1\r\nB\r\nA1\r\na1\r\n' | \"\$0\" dedupe -" "$bin"
check "cut19" 0 '8986011234567890123\n\nshort\n' '' -- bash -c "printf '89860112345678901234\n\nshort\n' | \"\$0\" cut19 -" "$bin"
check "complete20" 0 '89860112345678901237\n\nab6\n' '' -- bash -c "printf '8986011234567890123\n\nab\n' | \"\$0\" complete20 -" "$bin"
check "complete20 bad line" 1 '' "^line 3: ' ' is not a valid integer value\$" -- \
    bash -c "printf '1111111111111111111\n22\n 222222222222222222\nx\n' | \"\$0\" complete20 -" "$bin"
check "missing file" 2 '' "$dir/nope: No such file or directory" -- "$bin" intersect "$dir/a" "$dir/nope"
check "directory" 2 '' "$dir: Is a directory" -- "$bin" dedupe "$dir"
# One stream named twice would be read by two readers at once, each getting a part.
posix_only "stdin named twice" &&
    check "stdin named twice" 2 '' "one stream" -- bash -c "printf '1\n2\n' | \"\$0\" intersect - /dev/stdin" "$bin"
posix_only "stdin named twice, /dev/fd/0" &&
    check "stdin named twice, /dev/fd/0" 2 '' "one stream" -- bash -c "printf '1\n2\n' | \"\$0\" union /dev/fd/0 -" "$bin"
check "regular file named twice" 0 '1\n2\n2\n3\n5\n' '' -- "$bin" intersect "$dir/a" "$dir/a"
check "no arguments" 2 '' '^Usage: morvane-sets' -- "$bin"
check "unknown operation" 2 '' '^Usage: morvane-sets' -- "$bin" xor "$dir/a" "$dir/b"
check "missing operand" 2 '' '^Usage: morvane-sets' -- "$bin" intersect "$dir/a"
check "extra operand" 2 '' '^Usage: morvane-sets' -- "$bin" dedupe "$dir/a" "$dir/b"
check "stdin twice" 2 '' 'standard input ("-") can be read only once' -- "$bin" intersect - -
check "stdin twice, audit" 2 '' 'can be read only once' -- "$bin" audit "$dir/a" - -
check "distinct on a line tool" 2 '' '^Usage: morvane-sets' -- "$bin" --distinct dedupe "$dir/a"
check "json without audit" 2 '' '^Usage: morvane-sets' -- "$bin" --json intersect "$dir/a" "$dir/b"
check "unknown option" 2 '' "unknown option '--trimm'" -- "$bin" --trimm intersect "$dir/a" "$dir/b"
check "option after --" 2 '' "$dir/--trim: No such file" -- "$bin" dedupe -- "$dir/--trim"

# A failing input ends the run at once, even while the other waits on a FIFO nobody writes.
if posix_only "FIFOs"; then
mkfifo "$dir/fifo"
check "missing A, B a FIFO" 2 '' "/nonexistent: No such file" -- timeout 10 "$bin" intersect /nonexistent "$dir/fifo"
check "A a FIFO, missing B" 2 '' "/nonexistent: No such file" -- timeout 10 "$bin" a-minus-b "$dir/fifo" /nonexistent
check "A a directory, B a FIFO" 2 '' "$dir: Is a directory" -- timeout 10 "$bin" union "$dir" "$dir/fifo"
check "A from a FIFO" 0 '2\n' '' -- bash -c "printf '2\n9\n' >\"\$2\" & \"\$0\" intersect \"\$2\" \"\$1\"" "$bin" "$dir/a" "$dir/fifo"
fi

# Every write is checked.
for args in "--help" "audit $dir/a" "intersect $dir/a $dir/b"; do
    check "$args to a full disk" 2 '' 'standard output: No space left on device' -- \
        bash -c "\"\$0\" $args >/dev/full" "$bin"
done

# audit: one exact table and JSON on a small file, then counts against a model.
printf 'ICCID\r\n89860112345678901237\r\n89860112345678901237 \r\n89860112345678901237\r\n\r\n89860112345678901230\r\n8986011234567890123\r\n8.98601E+18\r\n123\r\n8986011234567890000\r\n' >"$dir/export.csv"
check "audit table" 0 "$dir/export.csv
  lines                         10
  distinct                       9
! repeated                       1  first at line 4
! empty                          1  first at line 5
! leading/trailing blank         1  first at line 3
  ICCID, 20 digits               2
  20 digits, wrong check digit   1  first at line 6
! 19 digits                      2  first at line 7
! other digits                   1  first at line 9  (3 digits: 1)
! not digits                     3  first at line 1
! scientific notation            1  first at line 8
! zeros after 15th digit         1  first at line 10
  several identifiers a line     0
  digits in groups               0

! lines that keep a set operation from matching what it should\n" '' -- "$bin" audit "$dir/export.csv"
check "audit json" 0 '{"files": [
  {"file": "-",
   "encoding": "UTF-8", "byte_order_mark": false, "replaced": 0,
   "table": null,
   "lines": 3, "distinct": 2,
   "repeated": {"count": 1, "first_line": 3},
   "empty": {"count": 0, "first_line": null},
   "blank_edged": {"count": 1, "first_line": 2},
   "iccid20": {"count": 0, "first_line": null},
   "iccid20_bad_check": {"count": 0, "first_line": null},
   "digits19": {"count": 0, "first_line": null},
   "other_digits": {"count": 2, "first_line": 1},
   "not_digits": {"count": 1, "first_line": 2},
   "scientific": {"count": 0, "first_line": null},
   "zero_tail": {"count": 0, "first_line": null},
   "several_identifiers": {"count": 0, "first_line": null},
   "digit_groups": {"count": 0, "first_line": null},
   "separated_identifiers": 0,
   "trouble": ["repeated", "blank_edged", "not_digits"],
   "other_digit_lengths": {"1": 2}}
]}\n' '' -- bash -c "printf '1\n1\t\n1\n' | \"\$0\" audit --json -" "$bin"
# A genuine zero-tailed number is counted, but trouble only where rounding shows.
check "audit json, trouble judged" 0 '"trouble": [],\n"trouble": ["repeated", "zero_tail"],\n' '' -- \
    bash -c "printf '89860112345678901237\n89860100000000000000\n' | \"\$0\" audit --json - | grep -o '\"trouble\": .*'
             printf '89860112345678901237\n89860100000000000000\n89860100000000000000\n' | \"\$0\" audit --json - | grep -o '\"trouble\": .*'" "$bin"
check "audit --list" 0 '3:1\n5:1\n' '' -- bash -c "printf '1\nx\n1\n\n1\n' | \"\$0\" audit --list repeated -" "$bin"
check "audit --list=KIND, CR LF" 0 '1:8986 0012\n4:1 2 3\n' '' -- \
    bash -c "printf '8986 0012\r\n89860012\r\n1,2\r\n1 2 3\r\n' | \"\$0\" audit --list=digit_groups -" "$bin"
check "audit --list, unknown kind" 2 '' "unknown kind 'zeros' (repeated, empty," -- "$bin" audit --list zeros "$dir/a"
check "audit --list of two files" 2 '' '^Usage: morvane-sets' -- "$bin" audit --list empty "$dir/a" "$dir/b"
check "audit --split" 0 '"several_identifiers": {"count": 0, "first_line": null},\n' '' -- \
    bash -c "printf '1, 2\n3\n' | \"\$0\" audit --split --json - | grep -o '\"several_identifiers\": .*'" "$bin"

# --split and --ungroup: a list pasted as one line, numbers in printed groups; both
# before --trim, whatever their order on the command line.
printf '8986001 , 8986002；8986003、 8986004\n' >"$dir/one-line"
printf '8986002\n8986003\n8986009\n' >"$dir/plain"
check "--split" 0 '8986002\n8986003\n' '' -- "$bin" --split intersect "$dir/one-line" "$dir/plain"
check "without --split" 0 '' '' -- "$bin" intersect "$dir/one-line" "$dir/plain"
check "--split before --trim" 0 '1\n2\n' '' -- bash -c "printf ' 1 , 2 \n' | \"\$0\" --trim --split intersect - \"\$1\"" "$bin" "$dir/a"
printf '89860012\n8986 0013x\n' >"$dir/ungrouped"
check "--ungroup" 0 '8986 0013x\n89860012\n' '' -- bash -c "printf '8986 0012\n8986 0013x\n' | \"\$0\" --ungroup intersect - \"\$1\"" "$bin" "$dir/ungrouped"
check "--split then --ungroup" 0 '89860012\n89860013\n' '' -- \
    bash -c "printf '8986 0012; 8986 0013\n' | \"\$0\" --ungroup --split union - \"\$1\"" "$bin" "$dir/empty"

# --match-first: 19-digit billing numbers against the warehouse's 20-digit ones, each
# side's own lines back.
printf '89860112345678901237\n89860000000000000050\n89860000000000000068\n89860000000000000068\n' >"$dir/stock"
printf '8986011234567890123\n8986000000000000006\n8986000000000000009\n' >"$dir/billing"
check "--match-first intersect" 0 '89860000000000000068\n89860112345678901237\n' '' -- \
    "$bin" --match-first 19 intersect "$dir/stock" "$dir/billing"
check "--match-first a-minus-b" 0 '89860000000000000050\n89860000000000000068\n' '' -- \
    "$bin" --match-first=19 a-minus-b "$dir/stock" "$dir/billing"
check "--match-first b-minus-a" 0 '8986000000000000009\n' '' -- "$bin" --match-first 19 b-minus-a "$dir/stock" "$dir/billing"
check "--match-first union" 0 '89860000000000000050\n89860000000000000068\n8986000000000000009\n89860112345678901237\n' '' -- \
    "$bin" --match-first 19 union "$dir/stock" "$dir/billing"
check "--match-first complement" 0 '89860000000000000050\n89860000000000000068\n8986000000000000009\n' '' -- \
    "$bin" --match-first 19 complement "$dir/stock" "$dir/billing"
check "--match-first 0" 2 '' "takes a whole number of 1 or more, not '0'" -- "$bin" --match-first 0 intersect "$dir/a" "$dir/b"
check "--match-first x" 2 '' "not 'x'" -- "$bin" --match-first x intersect "$dir/a" "$dir/b"
check "--match-first without N" 2 '' 'needs a number' -- "$bin" intersect "$dir/a" "$dir/b" --match-first
check "--match-first on a line tool" 2 '' '^Usage: morvane-sets' -- "$bin" --match-first 3 dedupe "$dir/a"

# Check digits that can never match: said on standard error, the result as it was.
printf '89860112345678901237\n89860000000000000050\n89014103211118510720\n' >"$dir/completed"
printf '89860112345678901230\n89860000000000000050\n89014103211118510721\n' >"$dir/own"
check "check-digit warning" 0 '89860000000000000050\n' \
    "^morvane-sets: warning: B ($dir/own) has 2 20-digit lines without a right check digit, while nearly all 20-digit lines of A ($dir/completed) have one" -- \
    "$bin" intersect "$dir/completed" "$dir/own"
check "check-digit warning, other way round, --trim" 0 '89014103211118510721\n89860112345678901230\n' \
    "^morvane-sets: warning: A (standard input) has 2 20-digit lines" -- \
    bash -c "cat \"\$1\" | \"\$0\" --trim a-minus-b - \"\$2\"" "$bin" "$dir/own" "$dir/completed"
check "no check-digit warning on 19 characters" 0 '89014103211118510720\n89860000000000000050\n89860112345678901237\n' '' -- \
    "$bin" --match-first 19 intersect "$dir/completed" "$dir/own"
check "audit --trim" 0 '' '' -- bash -c "printf '1\n1\t\n' | \"\$0\" audit --trim --json - | grep -q '\"lines\": 2, \"distinct\": 1,' || echo wrong" "$bin"
check "audit, unreadable file" 2 '' "$dir/nope: No such file" -- \
    bash -c "\"\$0\" audit --json \"\$1\" \"\$2\" >\"\$3\"; status=\$?
             grep -q '{\"file\": \"[^\"]*/nope\", \"error\": \"could not be read\"}' \"\$3\" && grep -q '\"lines\": 5' \"\$3\" || echo wrong
             exit \$status" "$bin" "$dir/nope" "$dir/a" "$dir/report"
odd=$dir/$'q"uo\\te\nnew\xff'
cp "$dir/a" "$odd"
if ! posix_only "audit json, odd file name"; then
    :
elif "$bin" audit --json "$odd" | python3 -c 'import json, sys; f = json.load(sys.stdin)["files"][0]; sys.exit(not f["file"].endswith("/q\"uo\\te\nnew\ufffd") or f["lines"] != 5)' 2>"$dir/err"; then
    echo "ok   audit json, odd file name"
elif ! command -v python3 >/dev/null; then
    echo "skip audit json, odd file name: no python3"
else
    echo "FAIL audit json, odd file name: $(cat "$dir/err")"
    failures=$((failures + 1))
fi

# --trim and --distinct against a multiset model: random lists of a few values with
# blank edges (space, tab, U+00A0, U+3000), each operation with and without them.
export LC_ALL=C.UTF-8
RANDOM=20261216   # the same lists on every run
blanks=('' '' ' ' $'\t' $'\xc2\xa0' $'\xe3\x80\x80')
values=(1 12 8986 x 1x)
for list in ma mb; do
    for ((k = 0; k < 300; k++)); do
        printf '%s%s%s\n' "${blanks[RANDOM % 6]}" "${values[RANDOM % 5]}" "${blanks[RANDOM % 6]}"
    done >"$dir/$list"
done
model() {   # model OP TRIM DISTINCT: the expected result, one line a copy, unsorted
    local op=$1 trim=$2 distinct=$3 f
    for f in ma mb; do
        if ((trim)); then
            LC_ALL=C sed -E $'s/^( |\t|\xc2\xa0|\xe3\x80\x80)+//; s/( |\t|\xc2\xa0|\xe3\x80\x80)+$//' "$dir/$f"
        else
            cat "$dir/$f"
        fi | if ((distinct)); then LC_ALL=C awk '!seen[$0]++'; else cat; fi >"$dir/$f.in"
    done
    LC_ALL=C awk -v op="$op" 'FILENAME == ARGV[1] { a[$0]++; all[$0]; next } { b[$0]++; all[$0] }
        END { for (x in all) { na = a[x] + 0; nb = b[x] + 0
                n = op == "intersect" ? (na < nb ? na : nb) : op == "union" ? 1 : \
                    op == "a-minus-b" ? (na > nb ? na - nb : 0) : op == "b-minus-a" ? (nb > na ? nb - na : 0) : na != nb
                for (k = 0; k < n; k++) print x } }' "$dir/ma.in" "$dir/mb.in"
}
for op in intersect union a-minus-b b-minus-a complement; do
    for opts in "0 0" "1 0" "0 1" "1 1"; do
        read -r trim distinct <<<"$opts"
        flags=()
        ((trim)) && flags+=(--trim)
        ((distinct)) && flags+=(--distinct)
        if "$bin" "$op" "${flags[@]}" "$dir/ma" "$dir/mb" >"$dir/got" &&
            cmp -s <(LC_ALL=C sort "$dir/got") <(model "$op" "$trim" "$distinct" | LC_ALL=C sort); then
            echo "ok   $op ${flags[*]} against the model"
        else
            echo "FAIL $op ${flags[*]} against the model"
            failures=$((failures + 1))
        fi
    done
done
want_lines=$(wc -l <"$dir/ma")
want_distinct=$(LC_ALL=C sort -u "$dir/ma" | wc -l)
want_edged=$(LC_ALL=C grep -c -E $'^( |\t|\xc2\xa0|\xe3\x80\x80)|( |\t|\xc2\xa0|\xe3\x80\x80)$' "$dir/ma")
want_trimmed=$(LC_ALL=C sed -E $'s/^( |\t|\xc2\xa0|\xe3\x80\x80)+//; s/( |\t|\xc2\xa0|\xe3\x80\x80)+$//' "$dir/ma" | LC_ALL=C sort -u | wc -l)
check "audit against the model" 0 \
    "\"lines\": $want_lines, \"distinct\": $want_distinct,\n\"blank_edged\": {\"count\": $want_edged,\n" '' -- \
    bash -c "\"\$0\" audit --json \"\$1\" | grep -o -e '\"lines\": [0-9]*, \"distinct\": [0-9]*,' -e '\"blank_edged\": {\"count\": [0-9]*,'" "$bin" "$dir/ma"
check "audit --trim against the model" 0 "\"distinct\": $want_trimmed,\n" '' -- \
    bash -c "\"\$0\" audit --trim --json \"\$1\" | grep -o '\"distinct\": [0-9]*,'" "$bin" "$dir/ma"

# Bounded reading: a regular file over the limit is refused from its size (a sparse
# file: nothing is written to disk), and the line table is sized from the lines the
# text holds, not from its first 64 KB (64K empty lines, then one long line).
truncate -s 5G "$dir/huge"
check "file over 4 GB" 2 '' "huge: more than 4 GB of text; a list can hold at most 4 GB" -- "$bin" intersect "$dir/a" "$dir/huge"
rm -f "$dir/huge"
# Address-space limits need a binary that does not reserve terabytes of shadow memory.
if ! posix_only "address-space limits"; then
    :
elif ldd "$bin" | grep -q -e libasan -e libtsan; then
    echo "skip address-space limits: a sanitizer build"
elif command -v prlimit >/dev/null; then
    { head -c 65536 /dev/zero | tr '\0' '\n'; head -c 30000000 /dev/zero | tr '\0' '7'; echo; } >"$dir/sparse-lines"
    check "empty lines then a long line, cut19" 0 "$(printf '\\n%.0s' $(seq 65536))$(printf '7%.0s' $(seq 19))\\n" '' -- \
        prlimit --as=230000000 "$bin" cut19 "$dir/sparse-lines"
    check "empty lines then a long line, dedupe" 0 "\\n$(head -c 30000000 /dev/zero | tr '\0' '7')\\n" '' -- \
        prlimit --as=230000000 "$bin" dedupe "$dir/sparse-lines"
    rm -f "$dir/sparse-lines"
    # Running out of memory reads as words, never as a C++ type name.
    head -c 40000000 /dev/zero | tr '\0' 'x' | fold -w 39 >"$dir/wide"
    check "out of memory" 2 '' '^morvane-sets: Out of memory$' -- prlimit --as=60000000 "$bin" cut19 "$dir/wide"
    rm -f "$dir/wide"
    # A file that cannot be had whole is named; the others are still reported.
    head -c 100000000 /dev/zero | tr '\0' '7' | fold -w 20 >"$dir/big"
    prlimit --as=150000000 "$bin" audit "$dir/a" "$dir/big" "$dir/b" >"$dir/out" 2>"$dir/err"
    status=$?
    if [[ $status == 2 ]] && grep -q "big: Out of memory" "$dir/err" && [[ $(grep -c '^ *lines' "$dir/out") == 2 ]]; then
        echo "ok   audit with one file out of memory"
    else
        echo "FAIL audit with one file out of memory: status $status; $(cat "$dir/err")"
        failures=$((failures + 1))
    fi
    rm -f "$dir/big"
    # Too little room for a thread reads as memory, whatever the limit it meets.
    printf '1\n2\n' >"$dir/small"
    for as in $(seq 44000000 2000000 64000000); do
        prlimit --as=$as "$bin" intersect "$dir/small" "$dir/small" >/dev/null 2>"$dir/err"
        if grep -q "Resource temporarily unavailable" "$dir/err"; then
            echo "FAIL no thread at --as=$as: $(cat "$dir/err")"
            failures=$((failures + 1))
            break
        fi
    done
fi

# Real exports: every encoding through one decoder, a table's column, cards not lines.
printf '\xEF\xBB\xBF89860012345678901234\r\n2\r\n' >"$dir/bom"
printf '89860012345678901234\n3\n' >"$dir/plain"
check "UTF-8 byte-order mark dropped" 0 '89860012345678901234\n' '' -- "$bin" intersect "$dir/bom" "$dir/plain"
printf '\xFF\xFE8\x009\x00\r\x00\n\x002\x00\n\x00' >"$dir/utf16le"
printf '\x008\x009\x00\n' >"$dir/utf16be"
check "UTF-16 by its mark and by its zeros" 0 '89\n' '' -- "$bin" intersect "$dir/utf16le" "$dir/utf16be"
printf 'ICCID,\xD7\xB4\xCC\xAC\r\n89860012345678901234,\xD4\xDA\xBF\xE2\r\n' >"$dir/gb.csv"   # GB18030: 状态, 在库
check "GB18030 decoded" 0 '89860012345678901234,在库\nICCID,状态\n' '' -- "$bin" dedupe "$dir/gb.csv"
check "GB18030 from a pipe" 0 '在库\n' '' -- bash -c "cat \"\$1\" | \"\$0\" dedupe --column 2 -" "$bin" "$dir/gb.csv"
check "could not tell, said by audit" 0 '' '' -- bash -c "printf '1\n\xFF\xFE\xFD\n' | \"\$0\" audit - | grep -q '^! encoding: could not tell.* 3 bytes read as U+FFFD'" "$bin"
# A table: quoted cells with separators inside, a header, the ICCID column second.
printf '名称;号码;金额\n"卡;一";89860012345678901234;"45,00"\n卡二;8.98601E+19;12\n卡三;89860012345678901242;3\n' >"$dir/t.csv"
check "--column N, header left out" 0 '8.98601E+19\n89860012345678901234\n89860012345678901242\n' '' -- "$bin" dedupe --column 2 "$dir/t.csv"
check "--column NAME" 0 '卡;一\n卡三\n卡二\n' '' -- "$bin" dedupe --column=名称 "$dir/t.csv"
check "--column before --split" 0 '00\n12\n3\n45\n' '' -- "$bin" dedupe --split --column 3 "$dir/t.csv"
printf '已激活\t89860012345678901242\n已激活\t89860012345678901259\n' >"$dir/t.tsv"
check "--column of a table in a set operation" 0 '89860012345678901242\n' '' -- "$bin" intersect --column 2 "$dir/t.csv" "$dir/t.tsv"
check "--column past the table" 2 '' 'the table has 3 columns' -- "$bin" dedupe --column 4 "$dir/t.csv"
check "--column with no such name" 2 '' 'no such column; the header has 名称, 号码, 金额' -- "$bin" dedupe --column ICCID "$dir/t.csv"
check "--column 1 of a plain list" 0 '2\n89860012345678901234\n' '' -- "$bin" dedupe --column 1 "$dir/bom"
check "--column 2 of a plain list" 2 '' 'no table' -- "$bin" dedupe --column 2 "$dir/bom"
check "--column 0" 2 '' 'counts from 1' -- "$bin" dedupe --column 0 "$dir/bom"
check "audit names the table and audits its identifiers" 0 '' '' -- bash -c "\"\$0\" audit \"\$1\" >\"\$2\" &&
    grep -q '^  table: 3 columns separated by semicolon, header row (名称, 号码, 金额); identifiers in column 2 (号码)\$' \"\$2\" &&
    grep -q '^  audited: column 2, header left out; compare it with --column 2\$' \"\$2\" &&
    grep -q '^! scientific notation  *1  first at line 2\$' \"\$2\"" "$bin" "$dir/t.csv" "$dir/report"
# Cards, not lines: a card whole and F-padded is one key; the first line of it kept.
printf '8986001234567890123F\n89860012345678901234\n8986001234567890124F\n' >"$dir/stock"
printf '8986001234567890124\n' >"$dir/act"
check "--match-first --distinct counts cards" 0 '8986001234567890123F\n' '' -- "$bin" --distinct --match-first 19 a-minus-b "$dir/stock" "$dir/act"
check "--match-first without --distinct counts lines" 0 '89860012345678901234\n8986001234567890123F\n' '' -- "$bin" --match-first 19 a-minus-b "$dir/stock" "$dir/act"
# Workbooks: the first sheet or the named one, a number's stored form kept; bad ones refused.
fixtures=$(cd "$(dirname "$0")/../workbook/fixtures" && pwd)
check "xlsx, --column by header" 0 '8.9860012345678902E+19\n89860012345678901234\n89860012345678901259\n' '' -- "$bin" dedupe --column ICCID "$fixtures/cards.xlsx"
check "xlsx, --sheet" 0 '89860012345678901234\n' '' -- "$bin" intersect --sheet 激活 "$fixtures/cards.xlsx" "$dir/plain"
check "xlsx cut short" 2 '' 'truncated.xlsx: The workbook is damaged or cut short' -- "$bin" dedupe "$fixtures/truncated.xlsx"
check "xlsx from a pipe" 0 '89860012345678901234\n' '' -- bash -c "\"\$0\" intersect --sheet=激活 - \"\$2\" < \"\$1\"" "$bin" "$fixtures/cards.xlsx" "$dir/plain"

"$bin" --help >"$dir/help" 2>"$dir/err"
if [[ $? == 0 && ! -s $dir/err ]] && grep -q '^Usage: morvane-sets' "$dir/help"; then
    echo "ok   --help"
else
    echo "FAIL --help"
    failures=$((failures + 1))
fi

echo "$failures failure(s)"
((failures == 0))
