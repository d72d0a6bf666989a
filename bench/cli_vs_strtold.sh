#!/bin/sh
# floatformats --double as a filter on 10^6 lines, side by side with a small C
# filter (strtold, a cast, printf) that prints the same output, in three
# shapes: the hexadecimal pattern alone, the default text record, and JSON.
# Each command runs ROUNDS times, the pairs interleaved so that a busy
# machine weighs on both alike; prints the minimum and median of the wall and
# CPU (user + system) times, and the ratio of each shape to its filter.
# Usage: cli_vs_strtold.sh FLOATFORMATS STRTOLD_FILTER
set -eu
floatformats=$1
filter=$2
lines=${LINES_TO_CONVERT:-1000000}
rounds=${ROUNDS:-5}
input=$(mktemp)
trap 'rm -f "$input" "$input.head" "$input.ours" "$input.theirs"' EXIT

# Short decimals of varied magnitude, as a log or a data file holds them.
awk -v n="$lines" 'BEGIN { srand(20261214);
  for (i = 0; i < n; i++) printf "%.*g\n", 1 + int(rand() * 9), rand() * 10 ^ (int(rand() * 20) - 10) }' >"$input"

# Both sides must print the same bytes, or the comparison means nothing.
head -1000 "$input" >"$input.head"
for shape in hex text json; do
    case $shape in
        hex) set -- --double --fields hex ;;
        text) set -- --double ;;
        json) set -- --double --json ;;
    esac
    "$floatformats" "$@" <"$input.head" >"$input.ours"
    "$filter" "$shape" <"$input.head" >"$input.theirs"
    if ! cmp -s "$input.ours" "$input.theirs"; then
        echo "floatformats $* and strtold_filter $shape print different bytes" >&2
        exit 1
    fi
done
rm -f "$input.head" "$input.ours" "$input.theirs"

/usr/bin/python3 - "$floatformats" "$filter" "$input" "$lines" "$rounds" <<'PYTHON'
import os, statistics, subprocess, sys, time

floatformats, filter_, path, lines, rounds = sys.argv[1:6]
pairs = [
    ("hex pattern only", [floatformats, "--double", "--fields", "hex"], [filter_, "hex"], 1.5),
    ("default text record", [floatformats, "--double"], [filter_, "text"], 3.0),
    ("JSON record", [floatformats, "--double", "--json"], [filter_, "json"], 4.0),
]

def measure(command):
    before = os.times()
    start = time.perf_counter()
    with open(path, "rb") as stdin, open(os.devnull, "wb") as stdout:
        subprocess.run(command, stdin=stdin, stdout=stdout, check=True)
    wall = time.perf_counter() - start
    after = os.times()
    cpu = (after.children_user - before.children_user) + (after.children_system - before.children_system)
    return wall, cpu

print("%s lines, %s rounds each (min / median seconds)" % (lines, rounds))
for name, ours, theirs, goal in pairs:
    times = {"ours": [], "theirs": []}
    for _ in range(int(rounds)):
        times["ours"].append(measure(ours))
        times["theirs"].append(measure(theirs))
    def summary(side, which):
        values = [t[which] for t in times[side]]
        return min(values), statistics.median(values)
    print("%s (goal: %.1fx or less)" % (name, goal))
    for which, label in ((0, "wall"), (1, "cpu ")):
        o_min, o_med = summary("ours", which)
        t_min, t_med = summary("theirs", which)
        print("  %s  floatformats %6.2f / %6.2f   C filter %6.2f / %6.2f   ratio %4.1fx / %4.1fx"
              % (label, o_min, o_med, t_min, t_med, o_min / t_min, o_med / t_med))
PYTHON
