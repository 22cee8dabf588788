#!/usr/bin/env bash
# Installs the Debian packages that building, testing and running Morvane need; skips the ones already there.
set -euo pipefail
packages=(
  build-essential cmake ninja-build pkg-config
  qt6-base-dev qt6-base-dev-tools qt6-svg-dev libqscintilla2-qt6-dev libgl-dev
  qt6-tools-dev qt6-l10n-tools qt6-translations-l10n
  libicu-dev libzip-dev libexpat1-dev libgtest-dev libgmock-dev libbenchmark-dev
  xvfb xauth xdotool xclip imagemagick fonts-wqy-microhei
  clang libclang-rt-14-dev
  dpkg-dev file desktop-file-utils appstream man-db lintian
)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q '^install ok installed$' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
echo "Installing: ${missing[*]}"
sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq
$sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
