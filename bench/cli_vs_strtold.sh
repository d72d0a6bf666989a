#!/bin/sh
# floatformats --double as a filter on 10^6 lines, against a small C filter
# that uses strtold and prints the same bits. Prints both times and ratios.
# Usage: cli_vs_strtold.sh FLOATFORMATS STRTOLD_FILTER
set -eu
floatformats=$1
filter=$2
lines=${LINES_TO_CONVERT:-1000000}
input=$(mktemp)
trap 'rm -f "$input"' EXIT

# Short decimals of varied magnitude, as a log or a data file holds them.
awk -v n="$lines" 'BEGIN { srand(20261214);
  for (i = 0; i < n; i++) printf "%.*g\n", 1 + int(rand() * 9), rand() * 10 ^ (int(rand() * 20) - 10) }' >"$input"

seconds() {
    start=$(date +%s.%N)
    "$@" <"$input" >/dev/null
    end=$(date +%s.%N)
    awk -v a="$start" -v b="$end" 'BEGIN { print b - a }' 
}

baseline=$(seconds "$filter")
text=$(seconds "$floatformats" --double)
json=$(seconds "$floatformats" --double --json)
printf '%d lines\n' "$lines"
printf '  strtold filter (bits only):   %6.2f s\n' "$baseline"
ratio() { awk -v a="$1" -v b="$baseline" 'BEGIN { print a / b }'; }
printf '  floatformats --double:        %6.2f s  (%.1fx)\n' "$text" "$(ratio "$text")"
printf '  floatformats --double --json: %6.2f s  (%.1fx)\n' "$json" "$(ratio "$json")"
