#!/usr/bin/env bash
# End-to-end runs of morvane-sets: files, "-" for standard input, CR LF and CR input,
# a missing file, usage errors and a line complete20 rejects.
# Usage: morvane-sets-e2e.sh PATH/TO/morvane-sets
set -u
bin=${1:?path to morvane-sets}
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
failures=0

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
check "no arguments" 2 '' '^Usage: morvane-sets' -- "$bin"
check "unknown operation" 2 '' '^Usage: morvane-sets' -- "$bin" xor "$dir/a" "$dir/b"
check "missing operand" 2 '' '^Usage: morvane-sets' -- "$bin" intersect "$dir/a"
check "extra operand" 2 '' '^Usage: morvane-sets' -- "$bin" dedupe "$dir/a" "$dir/b"
# Bounded reading: a regular file over the limit is refused from its size (a sparse
# file: nothing is written to disk), and the line table is sized from the lines the
# text holds, not from its first 64 KB (64K empty lines, then one long line).
truncate -s 5G "$dir/huge"
check "file over 4 GB" 2 '' "huge: more than 4 GB of text; a list can hold at most 4 GB" -- "$bin" intersect "$dir/a" "$dir/huge"
rm -f "$dir/huge"
if command -v prlimit >/dev/null; then
    { head -c 65536 /dev/zero | tr '\0' '\n'; head -c 30000000 /dev/zero | tr '\0' '7'; echo; } >"$dir/sparse-lines"
    check "empty lines then a long line, cut19" 0 "$(printf '\\n%.0s' $(seq 65536))$(printf '7%.0s' $(seq 19))\\n" '' -- \
        prlimit --as=230000000 "$bin" cut19 "$dir/sparse-lines"
    check "empty lines then a long line, dedupe" 0 "\\n$(head -c 30000000 /dev/zero | tr '\0' '7')\\n" '' -- \
        prlimit --as=230000000 "$bin" dedupe "$dir/sparse-lines"
    rm -f "$dir/sparse-lines"
fi

"$bin" --help >"$dir/help" 2>"$dir/err"
if [[ $? == 0 && ! -s $dir/err ]] && grep -q '^Usage: morvane-sets' "$dir/help"; then
    echo "ok   --help"
else
    echo "FAIL --help"
    failures=$((failures + 1))
fi

echo "$failures failure(s)"
((failures == 0))
