#!/usr/bin/env bash
# Time to the first frame of the program's window against a bare Qt window
# with the same controls, each started anew ROUNDS times (in turn, after one
# warm-up run each) on an Xvfb of its own at 96 dpi. Prints the minimum and
# median of each, in milliseconds, and the ratios: of the wall time from start
# to the first frame, and of the processor time the program used until then
# (which other load on the machine does not stretch). With
# FIRST_PAINT_INSTRUCTIONS=1 it also counts, under valgrind's callgrind, the
# instructions each runs to its first frame: the same on every run, however
# busy the machine.
# Usage: first_paint.sh FIRST_PAINT_BARE FIRST_PAINT_WINDOW [ROUNDS]
set -euo pipefail
# As on a desktop, with a session bus: without one, the D-Bus library would
# start its own for each program.
if [ -z "${DBUS_SESSION_BUS_ADDRESS:-}" ] && command -v dbus-run-session >/dev/null; then
    exec dbus-run-session -- "$0" "$@" 2> >(grep -v "Failed to set fd limit" >&2)
fi
bare=$1
window=$2
rounds=${3:-30}

fd_file=$(mktemp)
runtime=$(mktemp -d)
chmod 700 "$runtime"
Xvfb -displayfd 3 -noreset -nolisten tcp -screen 0 1920x1080x24 3>"$fd_file" 2>/dev/null &
xvfb=$!
trap 'kill "$xvfb" 2>/dev/null || true; rm -rf "$fd_file" "$runtime"' EXIT
for _ in $(seq 100); do [ -s "$fd_file" ] && break; sleep 0.05; done
[ -s "$fd_file" ] || { echo "Xvfb did not start" >&2; exit 1; }

export DISPLAY=:$(cat "$fd_file") QT_QPA_PLATFORM=xcb XDG_RUNTIME_DIR=$runtime
unset QT_SCALE_FACTOR QT_ENABLE_HIGHDPI_SCALING QT_SCREEN_SCALE_FACTORS QT_QPA_PLATFORMTHEME

once() { FPE_START_NS=$(date +%s%N) timeout 20 "$1"; }

once "$bare" >/dev/null
once "$window" >/dev/null
bare_times=()
window_times=()
for i in $(seq "$rounds"); do
    if [ $((i % 2)) -eq 0 ]; then
        bare_times+=("$(once "$bare")")
        window_times+=("$(once "$window")")
    else
        window_times+=("$(once "$window")")
        bare_times+=("$(once "$bare")")
    fi
done

# min and median of column $1 of standard input
stats() { awk -v c="$1" '{ print $c }' | sort -n | awk '{ v[NR] = $1 } END {
    m = NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2; printf "%.2f %.2f\n", v[1], m }'; }
report() {
    local what=$1 column=$2 bare_min bare_median window_min window_median
    read -r bare_min bare_median < <(printf '%s\n' "${bare_times[@]}" | stats "$column")
    read -r window_min window_median < <(printf '%s\n' "${window_times[@]}" | stats "$column")
    printf '%s, %d rounds, milliseconds      min   median\n' "$what" "$rounds"
    printf '  bare Qt window, same controls   %8.2f %8.2f\n' "$bare_min" "$bare_median"
    printf '  the program'"'"'s window            %8.2f %8.2f\n' "$window_min" "$window_median"
    awk -v a="$window_min" -v b="$bare_min" -v c="$window_median" -v d="$bare_median" \
        'BEGIN { printf "  ratio                           %7.3fx %7.3fx\n", a / b, c / d }'
}
report "time to first paint" 1
report "processor time     " 2

if [ "${FIRST_PAINT_INSTRUCTIONS:-0}" = 1 ] && ! command -v valgrind >/dev/null; then
    echo "instruction counts need valgrind (apt-get install valgrind)" >&2
elif [ "${FIRST_PAINT_INSTRUCTIONS:-0}" = 1 ]; then
    instructions() {
        FPE_START_NS=0 valgrind --tool=callgrind --callgrind-out-file=/dev/null "$1" 2>&1 >/dev/null |
            awk '/Collected :/ { print $NF }' | head -n 1
    }
    bare_count=$(instructions "$bare")
    window_count=$(instructions "$window")
    printf 'instructions to the first frame (callgrind)\n'
    printf '  bare Qt window, same controls   %12d\n' "$bare_count"
    printf '  the program'"'"'s window            %12d\n' "$window_count"
    awk -v a="$window_count" -v b="$bare_count" \
        'BEGIN { printf "  ratio                           %11.3fx\n", a / b }'
fi
