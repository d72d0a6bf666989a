#!/usr/bin/env bash
# Takes a screenshot of the Windows window: the real Project1.exe under wine
# on Xvfb, at a screen resolution, with 0.1 converted to double, typed with
# xdotool as a user would (Alt+D for "double", Tab to "GO", Space).
#
#   windows-screenshot.sh PROJECT1.EXE OUT.PNG [DPI]
#
# It uses a wine prefix of its own (build-windows-wine-x11), with wine's X11
# display driver, the resolution in wine's registry, and the Liberation
# fonts for Arial and Courier New.
set -euo pipefail
cd "$(dirname "$0")/.."
program=$(realpath "${1:?usage: windows-screenshot.sh PROJECT1.EXE OUT.PNG [DPI]}")
out=${2:?usage: windows-screenshot.sh PROJECT1.EXE OUT.PNG [DPI]}
dpi=${3:-96}

export WINEPREFIX=$PWD/build-windows-wine-x11 WINEDEBUG=-all WINEDLLOVERRIDES=mscoree,mshtml=
wine=$(command -v wine64 || echo /usr/lib/wine/wine64)
display=:$((90 + RANDOM % 9))
scale=$((dpi / 96))
Xvfb "$display" -screen 0 $((1280 * scale))x$((720 * scale))x24 -nolisten tcp -noreset \
  >/dev/null 2>&1 &
xvfb=$!
trap 'wineserver --kill 2>/dev/null || true; kill "$xvfb" 2>/dev/null || true' EXIT
export DISPLAY=$display
for _ in $(seq 50); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done

[ -f "$WINEPREFIX/system.reg" ] || "$wine" wineboot --init >/dev/null 2>&1
reg=$(mktemp --suffix=.reg)
printf 'Windows Registry Editor Version 5.00\r\n\r\n[HKEY_CURRENT_USER\\Control Panel\\Desktop]\r\n"LogPixels"=dword:%08x\r\n\r\n[HKEY_CURRENT_USER\\Software\\Wine\\Fonts\\Replacements]\r\n"Arial"="Liberation Sans"\r\n"Courier New"="Liberation Mono"\r\n' \
  "$dpi" >"$reg"
"$wine" reg import "Z:$reg" >/dev/null 2>&1
rm -f "$reg"

"$wine" "$program" >/dev/null 2>&1 &
window=$(xdotool search --sync --name "INTEL floating point formats" | head -n 1)
sleep 1
xdotool windowfocus --sync "$window" 2>/dev/null || true
xdotool type --delay 50 "0.1"
xdotool key alt+d
xdotool key Tab
xdotool key space
xdotool mousemove 0 0
sleep 1
import -window "$window" "$out"
echo "wrote $out"
