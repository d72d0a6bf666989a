#!/usr/bin/env bash
# make dist: the artefacts of the ports, from builds already made.
#
#   dist.sh VERSION OUT-DIR NATIVE-BUILD-DIR ARCH...
#
# For each Windows ARCH, floatformats-VERSION-windows-ARCH.zip: the stripped
# programs (the window, Project1.exe, and floatformats.exe), the zip's own README (packaging/windows/README.txt: the top-level
# README is about the Linux build), the licence and the manual page as text,
# all with CRLF line ends, for Notepad. Then the npm package's tarball, from
# build-wasm.
set -euo pipefail
version=$1
out=$2
native=$3
shift 3

mkdir -p "$out"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The manual page, from the native build (help2man reads --help), as text.
cmake --build "$native" --target floatformats_manual >/dev/null
zcat "$native/cli/floatformats.1.gz" | groff -man -Tascii -P-c 2>/dev/null | col -bx >"$work/manual.txt"
[ -s "$work/manual.txt" ] || { echo "dist.sh: the manual came out empty" >&2; exit 1; }
crlf() { sed 's/\r*$/\r/' "$1" >"$2"; }

for arch in "$@"; do
  name=floatformats-$version-windows-$arch
  dir=$work/$name
  mkdir -p "$dir"
  "$arch-w64-mingw32-strip" -o "$dir/floatformats.exe" "build-windows-$arch/cli/floatformats.exe"
  "$arch-w64-mingw32-strip" -o "$dir/Project1.exe" "build-windows-$arch/ui/windows/Project1.exe"
  crlf packaging/windows/README.txt "$dir/README.txt"
  crlf LICENSE "$dir/LICENSE.txt"
  crlf "$work/manual.txt" "$dir/floatformats.txt"
  rm -f "$out/$name.zip"
  (cd "$work" && zip -q -X -r "$OLDPWD/$out/$name.zip" "$name")
done

# floatformats-VERSION-web.zip: the web page's site folder (make web), which
# any static host serves as it is.
web=floatformats-$version-web
cp -R build-web/site "$work/$web"
rm -f "$out/$web.zip"
(cd "$work" && zip -q -X -r "$OLDPWD/$out/$web.zip" "$web")

npm pack build-wasm/packaging/npm/package --pack-destination "$out" \
  --cache "$work/npm-cache" --no-audit --no-fund --no-update-notifier >/dev/null

echo "Artefacts in $out:"
ls -l "$out"
