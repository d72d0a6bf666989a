#!/usr/bin/env bash
# Takes docs/screenshot.png: the real program under Xvfb, with 0.1 converted
# to double, typed and clicked with xdotool as a user would.
set -euo pipefail
cd "$(dirname "$0")/.."
program=${1:-build/ui/Project1}
out=${2:-docs/screenshot.png}

display=:$((90 + RANDOM % 9))
Xvfb "$display" -screen 0 1600x900x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
trap 'kill "$app" "$xvfb" 2>/dev/null || true' EXIT
export DISPLAY=$display
for _ in $(seq 50); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done

"$program" &
app=$!
window=$(xdotool search --sync --name "INTEL floating point formats" | head -n 1)
sleep 0.5

# Client coordinates of the controls, from the window's layout.
click() { xdotool mousemove --window "$window" "$1" "$2" click 1; sleep 0.2; }
click 400 100            # the entry box
xdotool type --delay 50 "0.1"
click 860 103            # "double"
click 264 68             # "GO"
xdotool mousemove --window "$window" 880 20
sleep 0.5
import -window "$window" "$out"
echo "wrote $out"
