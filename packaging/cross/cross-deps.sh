#!/usr/bin/env bash
# Builds what the engine and its tests link, for a cross target, and prints
# the prefix that holds it:
#   - GMP and MPFR, static, from Debian's source packages (apt-get source,
#     through a private apt set-up: the machine's own sources, lists and
#     caches stay untouched);
#   - GoogleTest, from the sources that Debian's googletest package ships in
#     /usr/src/googletest;
#   - the header-only CLI11 and nlohmann-json of this machine, copied in.
#
#   cross-deps.sh TARGET        TARGET: x86_64-w64-mingw32, i686-w64-mingw32
#                                       or wasm32-emscripten
#
# GMP and MPFR are compiled with -O2 for Windows, and with -Oz for
# WebAssembly: one build there serves both the npm module and the web page,
# whose transfer -Oz keeps small. FPE_CROSS_CFLAGS gives other flags, which
# make another prefix.
#
# The result is kept in a cache folder outside the source tree
# (FPE_CROSS_CACHE, or ~/.cache/floatformats-cross), one prefix per target,
# source versions and compiler version, so a second run is quick. A lock
# beside each prefix (prefix-lock.sh) lets builds that meet share one: the
# second waits for the first and takes its prefix, which stays as it is.
#
# JOBS (or the machine's cores) sets how many compilers run at once.
set -euo pipefail

target=${1:?usage: cross-deps.sh TARGET}
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
cache=${FPE_CROSS_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/floatformats-cross}
jobs=${JOBS:-$(nproc)}

case $target in
  x86_64-w64-mingw32 | i686-w64-mingw32)
    cc=$target-gcc-posix
    toolchain=$root/cmake/$target.cmake
    host=$target
    configure=()
    default_cflags=-O2
    ;;
  wasm32-emscripten)
    # emcc starts Python for every file: Debian's python3, which emscripten
    # depends on, starts at once where one first on PATH may be a slow shim.
    export EMSDK_PYTHON=${EMSDK_PYTHON:-/usr/bin/python3}
    cc=emcc
    toolchain=$root/cmake/wasm32-emscripten.cmake
    # GMP and MPFR know no WebAssembly: portable C, no assembly.
    host=none
    configure=(emconfigure)
    default_cflags=-Oz
    ;;
  *)
    echo "cross-deps.sh: unknown target $target" >&2
    exit 2
    ;;
esac
cflags=${FPE_CROSS_CFLAGS:-$default_cflags}

# Each line says how long the run has taken so far: where a first build
# spends its time.
log() { echo "cross-deps [$target] ${SECONDS}s: $*" >&2; }

# shellcheck source=prefix-lock.sh
. "$here/prefix-lock.sh"

# emcc starts Python, then clang, for every file it compiles, and GMP and
# MPFR compile about a thousand. This wrapper hands compiling and
# preprocessing to emscripten's own clang with the flags emcc would give it
# (emcc --cflags prints them for this use) and leaves linking to emcc.
write_compile_wrapper() {
  local config=${EM_CONFIG:-/usr/share/emscripten/.emscripten} root version clang
  root=$(sed -nE "s/^LLVM_ROOT *= *'([^']*)'.*/\1/p" "$config")
  version=$(sed -nE "s/^CLANG_ADD_VERSION *= *'([^']*)'.*/\1/p" "$config")
  clang=$root/clang${version:+-$version}
  if [ ! -x "$clang" ]; then
    log "emscripten's clang is not at $clang: emcc compiles every file"
    ln -s "$(command -v emcc)" "$1"
    return
  fi
  cat >"$1" <<WRAPPER
#!/bin/sh
for arg in "\$@"; do
  case \$arg in
    -c | -E) exec $clang $(emcc --cflags) "\$@" ;;
  esac
done
exec emcc "\$@"
WRAPPER
  chmod +x "$1"
}

# --- Sources ---------------------------------------------------------------

# apt with its own sources list (deb-src lines for the archive and release
# that the machine's own sources name), lists and caches, under the cache
# folder. Debian's archive keyring checks what it fetches, as apt always does.
apt_dir=$cache/apt
private_apt() {
  apt-get -q -o Dir::Etc::SourceList="$apt_dir/etc/sources.list" \
    -o Dir::Etc::SourceParts="$apt_dir/etc/sources.list.d" \
    -o Dir::State="$apt_dir/state" -o Dir::Cache="$apt_dir/cache" \
    -o APT::Sandbox::User="$(id -un)" "$@"
}

fetch_sources() {
  log "fetching the source packages gmp and mpfr4 with a private apt set-up"
  rm -rf "$apt_dir" &&
    mkdir -p "$apt_dir/etc/sources.list.d" "$apt_dir/state/lists/partial" \
      "$apt_dir/cache/archives/partial" "$cache/src" &&
    : >"$apt_dir/etc/sources.list" || return
  # The same archives and releases as the machine's, for sources.
  local f
  for f in /etc/apt/sources.list.d/*.sources; do
    [ -e "$f" ] || continue
    sed -E 's/^Types:.*/Types: deb-src/' "$f" >"$apt_dir/etc/sources.list.d/$(basename "$f")" ||
      return
  done
  if [ -f /etc/apt/sources.list ]; then
    sed -nE 's/^[[:space:]]*deb[[:space:]]/deb-src /p' /etc/apt/sources.list \
      >"$apt_dir/etc/sources.list" || return
  fi
  private_apt update -qq &&
    (cd "$cache/src" && private_apt source --download-only gmp mpfr4 >&2)
}

dsc_of() { ls "$cache/src/$1"_*.dsc 2>/dev/null | sort -V | tail -n 1; }

# Two builds for different targets may start at once (build-windows makes
# both Windows prefixes side by side): one fetches the sources, the other
# waits for it and finds them there.
fetch_sources_once() {
  if [ -z "$(dsc_of gmp)" ] || [ -z "$(dsc_of mpfr4)" ]; then
    fetch_sources
  fi
}
with_lock "$cache/src.lock" fetch_sources_once
gmp_dsc=$(dsc_of gmp)
mpfr_dsc=$(dsc_of mpfr4)
version_of() { basename "$1" .dsc | cut -d_ -f2; }
package_version() { dpkg-query -W -f='${Version}' "$1"; }
compiler_version=$($cc --version | sed -n 1p)  # sed reads all: no broken pipe

# Everything the prefix holds is in its name: it is never changed once made.
key="$target gmp $(version_of "$gmp_dsc") mpfr $(version_of "$mpfr_dsc")"
key="$key googletest $(package_version googletest) $compiler_version"
key="$key cli11 $(package_version libcli11-dev) nlohmann-json $(package_version nlohmann-json3-dev)"
key="$key fmt $(package_version libfmt-dev)"
[ "$cflags" = "$default_cflags" ] || key="$key CFLAGS $cflags"
prefix=$cache/$target-$(echo "$key" | sha256sum | cut -c1-12)

# Runs a step quietly into LOG; where it fails, shows the end of LOG and fails.
quiet() {
  local log_file=$1
  shift
  "$@" >>"$log_file" 2>&1 || {
    log "failed: $*"
    tail -n 30 "$log_file" >&2
    return 1
  }
}

build_gmp() {
  (cd "$work/gmp" &&
    "${configure[@]}" ./configure --host="$host" --build="$(./config.guess)" \
      --prefix="$prefix" --enable-static --disable-shared --disable-cxx \
      $([ "$host" = none ] && echo --disable-assembly) CC="$build_cc" CFLAGS="$cflags" \
      LDFLAGS="$ldflags" && make -j"$jobs" && make install)
}

build_mpfr() {
  (cd "$work/mpfr" &&
    "${configure[@]}" ./configure --host="$host" --build="$(./config.guess)" \
      --prefix="$prefix" --enable-static --disable-shared --with-gmp="$prefix" \
      CC="$build_cc" CFLAGS="$cflags" LDFLAGS="$ldflags" &&
    make -j"$jobs" -C src && make -C src install)
}

build_gtest() {
  cmake -S /usr/src/googletest -B "$work/gtest" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_INSTALL_PREFIX="$prefix" \
    -DBUILD_GMOCK=OFF -DINSTALL_GTEST=ON &&
    cmake --build "$work/gtest" -j "$jobs" && cmake --install "$work/gtest"
}

# The header-only libraries of this machine. {fmt} is used header-only: its
# config here names that form fmt::fmt as well.
copy_headers() {
  local dir config
  mkdir -p "$prefix/include" "$prefix/share/cmake/fmt" || return
  for dir in CLI nlohmann fmt; do
    cp -a "/usr/include/$dir" "$prefix/include/" || return
  done
  for dir in CLI11 nlohmann_json; do
    config=$(dirname "$(ls /usr/share/cmake/$dir/*onfig.cmake /usr/lib/cmake/$dir/*onfig.cmake \
      2>/dev/null | head -n 1)")
    cp -a "$config" "$prefix/share/cmake/$dir" || return
  done
  cat >"$prefix/share/cmake/fmt/fmt-config.cmake" <<'CONFIG'
# {fmt} as headers only (FMT_HEADER_ONLY), for a cross-build.
if(NOT TARGET fmt::fmt-header-only)
  add_library(fmt::fmt-header-only INTERFACE IMPORTED)
  set_target_properties(fmt::fmt-header-only PROPERTIES
    INTERFACE_INCLUDE_DIRECTORIES "${CMAKE_CURRENT_LIST_DIR}/../../../include"
    INTERFACE_COMPILE_DEFINITIONS FMT_HEADER_ONLY=1)
  add_library(fmt::fmt INTERFACE IMPORTED)
  set_target_properties(fmt::fmt PROPERTIES INTERFACE_LINK_LIBRARIES fmt::fmt-header-only)
endif()
CONFIG
}

# Every step is tested: build_prefix runs this where `set -e` does not hold.
build_all() {
  log "building into $prefix ($key), $jobs jobs"
  work=$(mktemp -d "${TMPDIR:-/tmp}/floatformats-cross.XXXXXX") || return
  trap 'rm -rf "$work"' EXIT
  local logs=$work/logs
  mkdir -p "$logs" || return

  quiet "$logs/source.log" dpkg-source --no-check -x "$gmp_dsc" "$work/gmp" || return
  quiet "$logs/source.log" dpkg-source --no-check -x "$mpfr_dsc" "$work/mpfr" || return

  # Debian's GMP source leaves out doc/ (its documentation is not free) and
  # patches configure.ac and Makefile.am to match; the generated configure
  # and Makefile.in still name it.
  sed -i 's| doc/Makefile | |' "$work/gmp/configure" || return
  sed -i -E 's/^(SUBDIRS = .*) doc$/\1/' "$work/gmp/Makefile.in" || return

  build_cc=$cc
  ldflags=
  if [ "$target" = wasm32-emscripten ]; then
    build_cc=$work/emcc-compile
    write_compile_wrapper "$build_cc" || return
    # Only configure's test programs are linked (the libraries are archives),
    # and emcc links them twice as fast unoptimized.
    ldflags=-O0
  fi

  log "GMP"
  quiet "$logs/gmp.log" build_gmp || return
  log "MPFR"
  quiet "$logs/mpfr.log" build_mpfr || return
  [ -f "$prefix/lib/libmpfr.a" ] || { log "MPFR did not build"; return 1; }
  log "GoogleTest"
  quiet "$logs/gtest.log" build_gtest || return
  copy_headers
}

if [ -f "$prefix/.complete" ]; then
  log "using $prefix ($key)"
else
  build_prefix "$prefix" build_all
fi

echo "$prefix"
