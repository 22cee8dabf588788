#!/usr/bin/env bash
# The real program in a real X server: paste two lists into A and B through the
# clipboard, click "A与B的交集", copy the result window's list and compare it; then
# leave through File > 退出 and expect the program to end with exit code 0.
# Usage: intersection.sh PATH/TO/Morvane
# Exit code 77 (skipped) only when there is no way to start an X server.
set -euo pipefail

program=$(realpath "${1:?usage: intersection.sh PATH/TO/Morvane}")

if [ -z "${MORVANE_E2E_INSIDE_X:-}" ]; then
    command -v xvfb-run >/dev/null || { echo "SKIP: xvfb-run is not installed"; exit 77; }
    for tool in xdotool xclip; do
        command -v "$tool" >/dev/null || { echo "FAIL: $tool is not installed (scripts/install-deps.sh)"; exit 1; }
    done
    export MORVANE_E2E_INSIDE_X=1
    # xvfb-run -a can hand two runs started at the same moment one display number;
    # a random first number makes that rare, and a run whose program could not
    # reach its X server (exit 75 below) is tried again on another one.
    for attempt in 1 2 3; do
        status=0
        xvfb-run -a -n $((100 + RANDOM % 800)) -s "-screen 0 1280x800x24" bash "$0" "$program" || status=$?
        [ "$status" -eq 75 ] || exit "$status"
        echo "attempt $attempt: the X server was not usable, trying another display" >&2
    done
    exit 1
fi

timeout_s=${E2E_TIMEOUT:-20}
work=$(mktemp -d)
pid=
cleanup() {
    [ -n "$pid" ] && kill "$pid" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

fail() { echo "FAIL: $*" >&2; exit 1; }

# Runs "$@" every 0.2 s until it succeeds or the time is up.
retry() {
    local deadline=$((SECONDS + timeout_s))
    until "$@"; do
        [ "$SECONDS" -lt "$deadline" ] || return 1
        sleep 0.2
    done
}

# The test runner may ask for the offscreen platform; this test wants the X window.
QT_QPA_PLATFORM=xcb "$program" >"$work/stdout" 2>"$work/stderr" &
pid=$!

wid=
find_window() { wid=$(xdotool search --onlyvisible --name '^Morvane$' 2>/dev/null | head -n1) && [ -n "$wid" ]; }
window_or_gone() { find_window || ! kill -0 "$pid" 2>/dev/null; }
if ! retry window_or_gone || [ -z "$wid" ]; then
    if ! kill -0 "$pid" 2>/dev/null && grep -q "could not connect to display" "$work/stderr"; then
        echo "the program could not reach the X server" >&2
        exit 75
    fi
    fail "no window titled Morvane appeared; stderr: $(cat "$work/stderr")"
fi
xdotool windowfocus "$wid" 2>/dev/null || true

# Where things are, from the frame's geometry. Below the frame's top lie the menu bar
# and the tool bar; the first tool button starts 9 px in and is 91 px wide. The MDI
# area reaches down to the status bar (one line, about 24 px); a list window's 复制
# button sits 96 px into its bottom bar, about 26 px above the window's lower edge.
eval "$(xdotool getwindowgeometry --shell "$wid")"
read -r X Y WIDTH HEIGHT <<<"$X $Y $WIDTH $HEIGHT"
intersection_x=$((X + 9 + 45)); intersection_y=$((Y + 62))
copy_y=$((Y + HEIGHT - 24 - 26))
left_copy_x=$((X + 121))                       # the leftmost list window
right_copy_x=$((X + WIDTH / 2 + 121))          # B, right of A after start-up
a_editor_x=$((X + WIDTH / 4)); b_editor_x=$((X + 3 * WIDTH / 4)); editor_y=$((Y + HEIGHT / 2))

click() { xdotool mousemove --sync "$1" "$2" click 1; }

clipboard_is() {   # compares the clipboard with a file, byte for byte
    xclip -o -selection clipboard >"$work/clip" 2>/dev/null && cmp -s "$work/clip" "$1"
}

# Pastes a file into the editor at (x, y) and checks it arrived through the window's
# own 复制 button; retried as a whole in case the paste came before the window was ready.
paste_into() {
    local file=$1 ex=$2 copy_x=$3
    xclip -selection clipboard -i <"$file"
    click "$ex" "$editor_y"
    xdotool key --clearmodifiers ctrl+a ctrl+v
    sleep 0.2
    click "$copy_x" "$copy_y"
    sleep 0.2
    clipboard_is "$file"
}

printf '3\n1\n2\n2\n5\n' >"$work/a"
printf '2\n4\n5\n5\n' >"$work/b"
printf '2\n5\n' >"$work/expected"

retry paste_into "$work/a" "$a_editor_x" "$left_copy_x" || fail "could not paste A (clipboard: $(cat "$work/clip" 2>/dev/null))"
retry paste_into "$work/b" "$b_editor_x" "$right_copy_x" || fail "could not paste B (clipboard: $(cat "$work/clip" 2>/dev/null))"

click "$intersection_x" "$intersection_y"

# The result window opens in front, so tiling puts it leftmost.
copy_result() { click "$left_copy_x" "$copy_y"; sleep 0.1; clipboard_is "$work/expected"; }
retry copy_result || fail "result window held $(od -c "$work/clip" | head -n3), expected 2, 5"

# File > 退出: the program ends although A and B only minimise when closed.
xdotool key --clearmodifiers alt+f
sleep 0.3
xdotool key Return
exited() { ! kill -0 "$pid" 2>/dev/null; }
retry exited || fail "the program did not end after File > 退出"
status=0
wait "$pid" || status=$?
pid=
[ "$status" -eq 0 ] || fail "exit code $status; stderr: $(cat "$work/stderr")"
echo "PASS: intersection of A and B copied as 2, 5; exit code 0"
