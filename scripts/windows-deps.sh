#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds, once, what a Windows Morvane is made from: Qt (Core, Gui, Widgets,
# PrintSupport, Test, Concurrent, the windows and offscreen platforms, the Vista
# style), ICU (common, i18n, data), QScintilla, GoogleTest, libzip (with zlib) and
# expat, all for x86_64-w64-mingw32, from Debian's own source packages. Everything goes to a cache
# outside the clone:
#   ${MORVANE_WINDOWS_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/morvane-windows}
# with one prefix per set of source versions (a new version builds a new prefix)
# and `current` pointing at the latest. A finished part is never built again, so
# running it again after a failure goes on where it stopped.
set -euo pipefail
shopt -s inherit_errexit   # a failure inside $(...) stops it too

# All of it in one function, read whole before it runs: bash reads a script as it
# goes, so an edit to this file while a build runs would otherwise change what runs.
main() {
here=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
jobs=${JOBS:-$(nproc)}

cache=$("$here/scripts/windows-cache.sh")
mkdir -p "$cache/src" "$cache/dl"

sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
export DEBIAN_FRONTEND=noninteractive

say() { printf '[windows-deps %s] %s\n' "$(date -u +%H:%M:%S)" "$*"; }

# --- Debian's sources: a deb-src entry for each of the machine's own deb entries ---
have_deb_src() {
  grep -rqsE '^[[:space:]]*deb-src[[:space:]]|^Types:.*deb-src' \
    /etc/apt/sources.list /etc/apt/sources.list.d/*.list /etc/apt/sources.list.d/*.sources
}
add_deb_src() {
  local list=/etc/apt/sources.list.d/morvane-deb-src.list
  local sources=/etc/apt/sources.list.d/morvane-deb-src.sources
  if [ -f /etc/apt/sources.list.d/debian.sources ]; then
    # deb822: the same stanzas, of type deb-src only.
    sed -E 's/^Types:.*/Types: deb-src/' /etc/apt/sources.list.d/debian.sources | $sudo tee "$sources" >/dev/null
  fi
  if grep -qsE '^[[:space:]]*deb[[:space:]]' /etc/apt/sources.list; then
    sed -nE 's/^[[:space:]]*deb([[:space:]])/deb-src\1/p' /etc/apt/sources.list | $sudo tee "$list" >/dev/null
  fi
}
if ! have_deb_src; then
  say "adding deb-src entries made from the machine's apt sources"
  add_deb_src
  $sudo apt-get update -qq
fi

# --- The cross tools, the runner and the setup-program maker ---
packages=(
  g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix mingw-w64-tools binutils-mingw-w64-x86-64 libz-mingw-w64-dev
  wine64 wine nsis googletest zip unzip xvfb xauth librsvg2-bin imagemagick fonts-dejavu-core fonts-wqy-microhei
  dpkg-dev cmake ninja-build qt6-base-dev qt6-base-dev-tools qt6-l10n-tools qt6-translations-l10n
)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q '^install ok installed$' || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  say "installing ${missing[*]}"
  $sudo apt-get update -qq
  $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# --- Versions: the prefix is named after them ---
# The newest version of the source package $1 that the archive serves whole (a
# mirror may lack a security update's source), fetched into dl/ (apt skips what is
# there already); printed without its epoch, as its .dsc is named.
fetch_source() {
  local v
  for v in $(apt-cache showsrc "$1" | sed -n 's/^Version: //p' | sort -u -V -r); do
    if (cd "$cache/dl" && apt-get source -qq --download-only "$1=$v" >/dev/null 2>&1); then
      echo "${v#*:}"
      return
    fi
  done
  return 1
}
declare -A version
for p in qt6-base icu qscintilla2 libzip expat; do
  version[$p]=$(fetch_source "$p") || { echo "windows-deps: the archive serves no source of $p" >&2; exit 1; }
done
version[googletest]=$(dpkg-query -W -f='${Version}' googletest)
version[mingw]=$(dpkg-query -W -f='${Version}' g++-mingw-w64-x86-64-posix)
version[zlib]=$(dpkg-query -W -f='${Version}' libz-mingw-w64-dev)
versions=""
for p in mingw googletest icu qt6-base qscintilla2 zlib libzip expat; do versions+="$p ${version[$p]}"$'\n'; done
key=$(printf '%s' "$versions" | sha256sum | cut -c1-12)
mkdir -p "$cache/win64-$key/.stamps" "$cache/build-$key"
# Qt refuses a build folder whose path goes through a link: the real paths, in case
# the cache or a prefix in it is one.
prefix=$(realpath "$cache/win64-$key")
work=$(realpath "$cache/build-$key")
printf '%s' "$versions" > "$prefix/VERSIONS"
ln -sfn "win64-$key" "$cache/current"
say "prefix $prefix"
printf '%s' "$versions"

# The toolchain file travels with the prefix: Qt's own toolchain file refers to it.
toolchain=$prefix/mingw-w64.cmake
cp "$here/cmake/windows/mingw-w64.cmake" "$toolchain"
export MORVANE_WINDOWS_PREFIX=$prefix
cross=(-G Ninja -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DMORVANE_WINDOWS_PREFIX="$prefix"
       -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix")

unpack() { # package -> prints the source folder
  local p=$1 v=${version[$1]} dir=$cache/src/$1-${version[$1]}
  if [ ! -f "$dir/.unpacked" ]; then
    rm -rf "$dir"
    dpkg-source --no-check -x "$cache/dl/${p}_${v#*:}.dsc" "$dir" >&2
    touch "$dir/.unpacked"
  fi
  echo "$dir"
}

# Runs a part unless its stamp is there; the seconds it took go to BUILD-TIMES.
part() {
  local name=$1; shift
  if [ -f "$prefix/.stamps/$name" ]; then say "$name: already built"; return; fi
  say "$name: building"
  local start=$SECONDS
  "$@"
  local took=$((SECONDS - start))
  printf '%s %d s\n' "$name" "$took" >> "$prefix/BUILD-TIMES"
  touch "$prefix/.stamps/$name"
  say "$name: done in $((took / 60)) min $((took % 60)) s"
}

build_googletest() {
  cmake -S /usr/src/googletest -B "$work/googletest" "${cross[@]}" -Dgtest_disable_pthreads=OFF
  cmake --build "$work/googletest" -j "$jobs"
  cmake --install "$work/googletest"
}

build_icu() {
  local src; src=$(unpack icu)/source
  local flags=(--disable-tests --disable-samples --disable-extras --disable-layoutex)
  # ICU's data is built by its own tools, so a build for this machine comes first.
  mkdir -p "$work/icu-host" "$work/icu-win"
  # Only its libraries and tools; the tools build the data, the stub data links them.
  local host_parts=(stubdata common i18n tools) win_parts=(stubdata common i18n data)
  if [ ! -f "$work/icu-host/.built" ]; then
    (cd "$work/icu-host" && { [ -f Makefile ] || "$src/configure" "${flags[@]}" --disable-icuio >/dev/null; } &&
      for d in "${host_parts[@]}"; do make -j "$jobs" -C "$d" >/dev/null || exit; done)
    touch "$work/icu-host/.built"
  fi
  (cd "$work/icu-win" &&
    { [ -f Makefile ] || "$src/configure" "${flags[@]}" --disable-icuio --disable-tools \
        --host=x86_64-w64-mingw32 --with-cross-build="$work/icu-host" \
        --prefix="$prefix" --with-data-packaging=library \
        CC=x86_64-w64-mingw32-gcc-posix CXX=x86_64-w64-mingw32-g++-posix >/dev/null; } &&
    mkdir -p lib bin &&   # the top-level Makefile would make them
    for d in "${win_parts[@]}"; do make -j "$jobs" -C "$d" >/dev/null || exit; done &&
    for d in common i18n data; do make -C "$d" install >/dev/null || exit; done)
}

build_qtbase() {
  local src; src=$(unpack qt6-base)
  # Only what a Widgets program needs. OpenGL goes as configure's own input says "no":
  # turning the feature off alone leaves dynamic OpenGL on, which the Windows
  # platform plugin then fails to compile. The Wintab headers are not in Debian's
  # source, hence no tablet events. Direct2D stays: without it Qt Gui leaves out the
  # DirectWrite font engine that its printing support still links against; Qt's own copies of its small libraries keep the
  # DLLs free of the host's.
  cmake -S "$src" -B "$work/qtbase" "${cross[@]}" \
    -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake \
    -DQt6HostInfo_DIR=/usr/lib/x86_64-linux-gnu/cmake/Qt6HostInfo \
    -DQT_BUILD_EXAMPLES=OFF -DQT_BUILD_TESTS=OFF \
    -DFEATURE_sql=OFF -DFEATURE_network=OFF -DFEATURE_dbus=OFF -DINPUT_opengl=no \
    -DFEATURE_direct2d=ON -DFEATURE_vulkan=OFF -DFEATURE_icu=OFF -DFEATURE_tabletevent=OFF \
    -DFEATURE_system_zlib=OFF -DFEATURE_system_pcre2=OFF -DFEATURE_system_harfbuzz=OFF \
    -DFEATURE_system_freetype=OFF -DFEATURE_system_png=OFF -DFEATURE_system_jpeg=OFF
  cmake --build "$work/qtbase" -j "$jobs"
  cmake --install "$work/qtbase"
}

# Qt's own toolchain file for the modules built on top of it.
qt_cross=(-G Ninja -DCMAKE_TOOLCHAIN_FILE="$prefix/lib/cmake/Qt6/qt.toolchain.cmake"
          -DMORVANE_WINDOWS_PREFIX="$prefix" -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix")

build_qscintilla() {
  local src; src=$(unpack qscintilla2)
  # QScintilla's own build is qmake's; a small CMake project of ours builds the
  # same sources into the same DLL.
  cmake -S "$here/cmake/windows/qscintilla" -B "$work/qscintilla" "${qt_cross[@]}" \
    -DQSCINTILLA_SOURCE="$src"
  cmake --build "$work/qscintilla" -j "$jobs"
  cmake --install "$work/qscintilla"
}

# Fonts for Qt's offscreen platform, which the window tests run on: it looks for them
# beside Qt's libraries, and warns (a failure in the tests) where there are none.
copy_test_fonts() {
  mkdir -p "$prefix/lib/fonts"
  cp /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf /usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf \
     /usr/share/fonts/truetype/wqy/wqy-microhei.ttc "$prefix/lib/fonts/"
}

# The workbook reader's: libzip (with Debian's MinGW zlib inside it) and expat, as DLLs.
build_libzip() {
  local src; src=$(unpack libzip)
  # Only what reading a zip needs: no encryption, no other compressions, no tools.
  cmake -S "$src" -B "$work/libzip" "${cross[@]}" -DBUILD_SHARED_LIBS=ON \
    -DZLIB_LIBRARY=/usr/x86_64-w64-mingw32/lib/libz.a -DZLIB_INCLUDE_DIR=/usr/x86_64-w64-mingw32/include \
    -DENABLE_COMMONCRYPTO=OFF -DENABLE_GNUTLS=OFF -DENABLE_MBEDTLS=OFF -DENABLE_OPENSSL=OFF \
    -DENABLE_WINDOWS_CRYPTO=OFF -DENABLE_BZIP2=OFF -DENABLE_LZMA=OFF -DENABLE_ZSTD=OFF \
    -DBUILD_TOOLS=OFF -DBUILD_REGRESS=OFF -DBUILD_EXAMPLES=OFF -DBUILD_DOC=OFF
  cmake --build "$work/libzip" -j "$jobs"
  cmake --install "$work/libzip"
}

build_expat() {
  local src; src=$(unpack expat)
  [ -f "$src/CMakeLists.txt" ] || src=$src/expat
  # No DTDs: a workbook has none, and Debian's security patches test XML_DTD as
  # autoconf defines it (1), which expat's CMake build does not (empty).
  cmake -S "$src" -B "$work/expat" "${cross[@]}" -DEXPAT_SHARED_LIBS=ON -DEXPAT_DTD=OFF \
    -DEXPAT_BUILD_TOOLS=OFF -DEXPAT_BUILD_EXAMPLES=OFF -DEXPAT_BUILD_TESTS=OFF -DEXPAT_BUILD_DOCS=OFF \
    -DEXPAT_BUILD_FUZZERS=OFF -DEXPAT_BUILD_PKGCONFIG=ON
  cmake --build "$work/expat" -j "$jobs"
  cmake --install "$work/expat"
}

# Qt's own Chinese texts, the files Debian ships, where the Windows Qt looks for them
# (the tests run from the build folder, without the installed qt.conf).
copy_translations() {
  mkdir -p "$prefix/translations"
  cp /usr/share/qt6/translations/qtbase_zh_CN.qm "$prefix/translations/"
}

total=$SECONDS
part googletest build_googletest
part icu build_icu
part qtbase build_qtbase
part qscintilla build_qscintilla
part translations copy_translations
part libzip build_libzip
part expat build_expat
part test-fonts copy_test_fonts
touch "$prefix/.stamps/complete"
say "toolchain complete in $(( (SECONDS - total) / 60 )) min (this run); times per part in $prefix/BUILD-TIMES"
}

main "$@"
