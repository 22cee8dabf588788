#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Prints the folder that holds the Windows toolchain (scripts/windows-deps.sh builds
# it; `current` in it is the latest build): $MORVANE_WINDOWS_CACHE, else
# $XDG_CACHE_HOME/morvane-windows, else ~/.cache/morvane-windows. CI may run with an
# empty environment: the home folder then comes from the password file.
set -euo pipefail
home=${HOME:-$(getent passwd "$(id -u)" | cut -d: -f6 || true)}
[ -n "$home" ] || home=/var/tmp
echo "${MORVANE_WINDOWS_CACHE:-${XDG_CACHE_HOME:-$home/.cache}/morvane-windows}"
