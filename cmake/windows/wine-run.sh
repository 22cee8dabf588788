#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# Runs a program of the Windows build under Wine: CTest's emulator for every test of
# build-windows, and the way scripts start morvane-sets.exe. The toolchain's DLLs and
# MinGW's come from WINEPATH; Qt finds its plugins beside its own DLLs.
# A platform a test asks for in QT_QPA_PLATFORM (each window test sets its own) becomes
# `-platform` on the command line: the variable is not what a Windows Qt reads first,
# and a Qt that cannot start its platform waits on a message box nobody sees.
set -e
: "${MORVANE_WINDOWS_PREFIX:?the Windows toolchain prefix (scripts/windows-deps.sh)}"
exe=$1
shift
if [ -n "${QT_QPA_PLATFORM:-}" ]; then
    set -- "$@" -platform "$QT_QPA_PLATFORM"
    unset QT_QPA_PLATFORM
fi
# Wine's drive Z: is the Unix root.
windows_path() { printf 'Z:%s' "$1" | tr / '\\'; }
runtime() { dirname "$(x86_64-w64-mingw32-g++-posix -print-file-name="$1")"; }
export WINEPATH="$(windows_path "$MORVANE_WINDOWS_PREFIX/bin");$(windows_path "$MORVANE_WINDOWS_PREFIX/lib");$(windows_path "$(runtime libstdc++-6.dll)");$(windows_path "$(runtime libwinpthread-1.dll)")"
export WINEDEBUG=-all
# Wine names Unix files in the Unix locale's character set: with none (CI's empty
# environment) a Chinese file name cannot be made, where Windows takes any name.
if [ -z "${LC_ALL:-}${LC_CTYPE:-}${LANG:-}" ]; then
    export LANG=C.UTF-8
fi
# CI runs with an empty environment: Wine's own files then go beside the toolchain.
if [ -z "${WINEPREFIX:-}" ] && [ -z "${HOME:-}" ]; then
    export WINEPREFIX="$MORVANE_WINDOWS_PREFIX/../wine"
fi
# Wine's files are made at its first start, once, while tests wait rather than race.
wine_files=${WINEPREFIX:-$HOME/.wine}
if [ ! -f "$wine_files/system.reg" ]; then
    mkdir -p "$(dirname "$wine_files")"
    flock "$wine_files.lock" sh -c '[ -f "$1/system.reg" ] || { wineboot --init && wineserver -w; }' sh "$wine_files" \
        >/dev/null 2>&1
fi
exec wine "$exe" "$@"
