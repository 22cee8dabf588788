#!/usr/bin/env bash
# Checks a built Debian package of Morvane: its control fields, the files it holds,
# its desktop entry, metainfo, manual pages and licence, what lintian says of it, and
# both programs as installed, tried from a scratch root (the package extracted,
# nothing installed on the machine).
# Usage: check-package.sh PATH/TO/morvane_VERSION_ARCH.deb
set -euo pipefail

deb=$(realpath "${1:?usage: check-package.sh PATH/TO/morvane_VERSION_ARCH.deb}")
src=$(cd "$(dirname "$0")/.." && pwd)
root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT

fail() { echo "FAIL: $*" >&2; exit 1; }
field() { dpkg-deb --field "$deb" "$1"; }

id=org.morvane.Morvane
project_version=$(sed -n 's/^project(Morvane VERSION \([0-9.]*\).*/\1/p' "$src/CMakeLists.txt")
release_version=$(grep -o -m1 '<release version="[^"]*"' "$src/resources/$id.metainfo.xml" | cut -d'"' -f2)
changelog_version=$(sed -n '1s/^morvane (\([^)]*\)).*/\1/p' "$src/resources/changelog")

# Control fields.
[ "$(field Package)" = morvane ] || fail "package name $(field Package)"
[ "$(field Version)" = "$project_version" ] || fail "version $(field Version), project $project_version"
[ "$release_version" = "$project_version" ] || fail "the metainfo's newest release is $release_version, the project's version $project_version"
[ "$changelog_version" = "$project_version" ] || fail "the changelog's newest entry is $changelog_version, the project's version $project_version"
[ "$(field Section)" = utils ] || fail "section $(field Section)"
[ -n "$(field Maintainer)" ] || fail "no maintainer"
[ "$(field Description | wc -l)" -ge 3 ] || fail "no long description: $(field Description)"
depends=$(field Depends)
for lib in libqt6widgets6 libqt6svg6 libqscintilla2-qt6 libicu libzip4 libexpat1; do
    grep -q "$lib" <<<"$depends" || fail "Depends lacks $lib: $depends"
done

# Every dependency is a package apt knows (nothing is installed).
apt-get install --simulate -qq "$deb" >/dev/null || fail "apt cannot resolve the package's dependencies"

# Contents.
dpkg-deb --contents "$deb" | awk '{print $6}' | sed 's|^\./|/|' >"$root.list"
expected=(
    /usr/bin/Morvane
    /usr/bin/morvane-sets
    "/usr/share/applications/$id.desktop"
    "/usr/share/metainfo/$id.metainfo.xml"
    /usr/share/icons/hicolor/scalable/apps/morvane.svg
    /usr/share/man/man1/Morvane.1.gz
    /usr/share/doc/morvane/copyright
    /usr/share/doc/morvane/changelog.gz
)
[ -f "$src/tools/morvane-sets/morvane-sets.1" ] && expected+=(/usr/share/man/man1/morvane-sets.1.gz)
for path in "${expected[@]}"; do
    grep -qx "$path" "$root.list" || fail "$path is not in the package; it holds: $(cat "$root.list")"
done
rm -f "$root.list"

dpkg-deb --extract "$deb" "$root"
desktop="$root/usr/share/applications/$id.desktop"
desktop-file-validate "$desktop" || fail "desktop-file-validate: $desktop"
appstreamcli validate --no-net "$root/usr/share/metainfo/$id.metainfo.xml" || fail "appstreamcli validate"
grep -qx "Exec=Morvane" "$desktop" || fail "the desktop entry does not start Morvane"
grep -qx "Icon=morvane" "$desktop" || fail "the desktop entry does not name the icon morvane"
pages=("$src/resources/Morvane.1")
[ -f "$src/tools/morvane-sets/morvane-sets.1" ] && pages+=("$src/tools/morvane-sets/morvane-sets.1")
for page in "${pages[@]}"; do
    packaged="$root/usr/share/man/man1/$(basename "$page").gz"
    zcat "$packaged" | cmp -s - "$page" || fail "the packaged manual page differs from $page"
    warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -E UTF-8 -l -Tutf8 "$packaged" 2>&1 >/dev/null)
    [ -z "$warnings" ] || fail "the manual page $(basename "$page") renders with warnings: $warnings"
done
cmp -s "$root/usr/share/doc/morvane/copyright" "$src/resources/copyright" ||
    fail "the packaged copyright file differs from resources/copyright"
grep -q '^License: GPL-3+$' "$root/usr/share/doc/morvane/copyright" || fail "the copyright file names no GPL-3+"

# What Debian's package checker reports as an error fails the check; its warnings
# and notes are shown.
command -v lintian >/dev/null || fail "lintian is not installed (scripts/install-deps.sh installs it)"
# (CI runs as root, which lintian only grumbles about.)
report=$(lintian --no-cfg "$deb" 2>&1 | grep -v '^running with root privileges') || true
[ -z "$report" ] || echo "$report"
! grep -q '^E: ' <<<"$report" || fail "lintian reports errors"

# The installed command-line companion on a small list.
printf '3\n1\n2\n2\n5\n' >"$root/a"
printf '2\n4\n5\n5\n' >"$root/b"
[ "$(LC_ALL=C.UTF-8 "$root/usr/bin/morvane-sets" intersect "$root/a" "$root/b")" = $'2\n5' ] ||
    fail "morvane-sets intersect"
[ "$(LC_ALL=C.UTF-8 "$root/usr/bin/morvane-sets" union "$root/a" "$root/b")" = $'1\n2\n3\n4\n5' ] ||
    fail "morvane-sets union"
status=0
"$root/usr/bin/morvane-sets" intersect "$root/a" 2>/dev/null || status=$?
[ "$status" -eq 2 ] || fail "morvane-sets with one list ended with $status, expected 2"

# The installed program in a real window; skipping (77) is no pass here.
status=0
bash "$src/tests/e2e/intersection.sh" "$root/usr/bin/Morvane" || status=$?
[ "$status" -eq 0 ] || fail "the end-to-end test of the installed Morvane ended with $status"

echo "PASS: $(basename "$deb")"
