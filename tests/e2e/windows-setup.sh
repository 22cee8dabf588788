#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The setup program as a clerk runs it, in a Wine of its own: `/S` installs silently
# into Program Files every file the zip holds, with a Start-menu entry and an entry in
# Add/Remove Programs; the installed programs start (morvane-sets.exe answers,
# Morvane.exe shows its window); the uninstaller takes back every file and entry.
#   windows-setup.sh SETUP.EXE ZIP
set -uo pipefail
setup=$1 zip=$2
if [ ! -f "$setup" ] || [ ! -f "$zip" ]; then
    echo "skipped: no setup program or zip yet (make windows makes them)"
    exit 77
fi
WINEPREFIX=$(mktemp -d)
export WINEPREFIX WINEDEBUG=-all
work=$(mktemp -d)
trap 'wineserver -k 2>/dev/null; rm -rf "$WINEPREFIX" "$work"' EXIT
fail() {
    echo "FAIL: $*"
    exit 1
}
wineboot --init >/dev/null 2>&1
wineserver -w

wine "$setup" /S || fail "the setup program exited with $?"
wineserver -w
folder="$WINEPREFIX/drive_c/Program Files/Morvane"
[ -d "$folder" ] || fail "nothing installed in Program Files\\Morvane"

# The same files as the zip, and nothing of the zip left out.
(cd "$folder" && find . -type f ! -name Uninstall.exe | sed 's|^\./||' | sort) >"$work/installed"
unzip -Z1 "$zip" | grep -v '/$' | sed 's|^[^/]*/||' | sort >"$work/zipped"
if ! cmp -s "$work/installed" "$work/zipped"; then
    diff "$work/zipped" "$work/installed" | head -n 20
    fail "the installed files differ from the zip's (< zip only, > installed only)"
fi
[ -f "$folder/Uninstall.exe" ] || fail "no uninstaller"
find "$WINEPREFIX/drive_c" -path '*Start Menu/Programs/Morvane/Morvane.lnk' | grep -q . ||
    fail "no Start-menu entry Morvane"
key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Morvane'
wine reg query "$key" >"$work/entry" 2>/dev/null || fail "no entry in Add/Remove Programs"
grep -q 'DisplayName.*Morvane' "$work/entry" && grep -q 'UninstallString.*Uninstall.exe' "$work/entry" ||
    fail "the Add/Remove Programs entry lacks its name or uninstaller: $(cat "$work/entry")"

# The installed morvane-sets.exe, with only its own folder's DLLs.
printf '1\n2\n' >"$work/a.txt"
printf '2\n3\n' >"$work/b.txt"
got=$(cd "$work" && wine "$folder/morvane-sets.exe" intersect a.txt b.txt)
[ "$got" = 2 ] || fail "installed morvane-sets.exe gave '$got' for the intersection"

# The installed Morvane.exe shows its main window.
if [ -n "${DISPLAY:-}" ] && command -v xdotool >/dev/null; then
    wine "$folder/Morvane.exe" >/dev/null 2>&1 &
    shown=""
    for _ in $(seq 1 60); do
        shown=$(xdotool search --onlyvisible --name '^Morvane$' 2>/dev/null | head -n 1)
        [ -n "$shown" ] && break
        sleep 1
    done
    [ -n "$shown" ] || fail "Morvane.exe showed no window in 60 s"
    wineserver -k
    wineserver -w
else
    echo "Morvane.exe not started: no display or no xdotool"
fi

wine "$folder/Uninstall.exe" /S || fail "the uninstaller exited with $?"
# The uninstaller runs from a copy of itself and returns at once: wait for it.
for _ in $(seq 1 60); do
    [ -e "$folder" ] || break
    sleep 1
done
wineserver -w
[ -e "$folder" ] && fail "left behind: $(cd "$folder" && find . | head -n 10 | tr '\n' ' ')"
find "$WINEPREFIX/drive_c" -path '*Start Menu*' -iname '*morvane*' | grep -q . && fail "the Start-menu entry stays"
wine reg query "$key" >/dev/null 2>&1 && fail "the Add/Remove Programs entry stays"
echo "installed, started and uninstalled"
