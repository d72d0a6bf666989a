#!/bin/sh
# floatformats --double as a filter on 10^6 lines, side by side with a small C
# filter (strtold, a cast, printf) that prints the same output, in three
# shapes: the hexadecimal pattern alone, the default text record, and JSON.
# Each command runs ROUNDS times, the pairs interleaved so that a busy
# machine weighs on both alike; prints the minimum and median of the wall and
# CPU (user + system) times, and the ratio of each shape to its filter.
# Then the hexadecimal pattern of long texts, LONG_TEXTS (100,000) of each of
# four kinds with 20 to 40 significant digits: the x87 way against rounding
# once and against the filter, measured in the same rounds.
# Usage: cli_vs_strtold.sh FLOATFORMATS STRTOLD_FILTER
set -eu
floatformats=$1
filter=$2
lines=${LINES_TO_CONVERT:-1000000}
rounds=${ROUNDS:-5}
long_lines=${LONG_TEXTS:-100000}
input=$(mktemp)
trap 'rm -f "$input" "$input".*' EXIT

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

# The long kinds: integers times 10^50 and more (up to 10^290 in all) ending
# in an even or an odd digit, and fractions ending in 5 or in another digit.
for kind in even odd 5 other; do
    awk -v n="$long_lines" -v kind="$kind" 'BEGIN { srand(20270104);
      for (i = 0; i < n; i++) {
        len = 20 + int(rand() * 21); d = "" (1 + int(rand() * 9))
        for (j = 2; j < len; j++) d = d int(rand() * 10)
        if (kind == "even" || kind == "odd") {
          last = kind == "even" ? 2 * (1 + int(rand() * 4)) : 2 * int(rand() * 5) + 1
          printf "%s%de%d\n", d, last, 50 + int(rand() * (241 - len))
        } else {
          if (kind == "5") last = 5; else { last = 1 + int(rand() * 8); if (last >= 5) last++ }
          s = d last; p = 1 + int(rand() * (len - 1))
          printf "%s.%s\n", substr(s, 1, p), substr(s, p + 1)
        } } }' >"$input.$kind"
    head -1000 "$input.$kind" >"$input.head"
    "$floatformats" --double --fields hex <"$input.head" >"$input.ours"
    "$filter" hex <"$input.head" >"$input.theirs"
    if ! cmp -s "$input.ours" "$input.theirs"; then
        echo "floatformats --double --fields hex and strtold_filter hex print different bytes on long texts ($kind)" >&2
        exit 1
    fi
done
rm -f "$input.head" "$input.ours" "$input.theirs"

/usr/bin/python3 - "$floatformats" "$filter" "$input" "$lines" "$rounds" "$long_lines" <<'PYTHON'
import os, resource, statistics, subprocess, sys, time

floatformats, filter_, path, lines, rounds, long_lines = sys.argv[1:7]
pairs = [
    ("hex pattern only", [floatformats, "--double", "--fields", "hex"], [filter_, "hex"], 1.5),
    ("default text record", [floatformats, "--double"], [filter_, "text"], 3.0),
    ("JSON record", [floatformats, "--double", "--json"], [filter_, "json"], 4.0),
]

def measure(command, source=path):
    # getrusage, not os.times: its microseconds resolve the long kinds' runs
    # of a few hundredths of a second.
    before = resource.getrusage(resource.RUSAGE_CHILDREN)
    start = time.perf_counter()
    with open(source, "rb") as stdin, open(os.devnull, "wb") as stdout:
        subprocess.run(command, stdin=stdin, stdout=stdout, check=True)
    wall = time.perf_counter() - start
    after = resource.getrusage(resource.RUSAGE_CHILDREN)
    cpu = (after.ru_utime - before.ru_utime) + (after.ru_stime - before.ru_stime)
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

# Long texts: the x87 way, rounded once and the filter, interleaved.
kinds = [
    ("even", "integers times 10^50 to 10^290, last digit even"),
    ("odd", "the same, last digit odd"),
    ("5", "fractions whose last digit is 5"),
    ("other", "fractions ending in another digit"),
]
sides = [
    ("x87", [floatformats, "--double", "--fields", "hex"]),
    ("direct", [floatformats, "--double", "--fields", "hex", "--path", "direct"]),
    ("filter", [filter_, "hex"]),
]
print("long texts, --double --fields hex, %s of each kind, %s rounds (CPU seconds, min / median;"
      " ratios: the x87 way to direct, and to the C filter, goal 1.0x or less)" % (long_lines, rounds))
for kind, name in kinds:
    source = path + "." + kind
    cpu = {side: [] for side, _ in sides}
    for _ in range(int(rounds)):
        for side, command in sides:
            cpu[side].append(measure(command, source)[1])
    mins = {side: min(values) for side, values in cpu.items()}
    meds = {side: statistics.median(values) for side, values in cpu.items()}
    print("  %-50s x87 %5.3f / %5.3f  direct %5.3f / %5.3f  filter %5.3f / %5.3f"
          "  x87/direct %4.2fx / %4.2fx  x87/filter %4.2fx / %4.2fx"
          % (name, mins["x87"], meds["x87"], mins["direct"], meds["direct"], mins["filter"],
             meds["filter"], mins["x87"] / mins["direct"], meds["x87"] / meds["direct"],
             mins["x87"] / mins["filter"], meds["x87"] / meds["filter"]))
PYTHON
