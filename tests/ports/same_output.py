#!/usr/bin/python3
"""Feeds the same inputs to this machine's own floatformats and to a port of
it (built for Windows or WebAssembly, run under its emulator), and checks
that both give the same bytes on standard output and standard error, and the
same exit status.

Usage: same_output.py NATIVE-floatformats [EMULATOR...] PORTED-floatformats

The inputs: random texts of every shape (valid and not), texts exactly
halfway between two neighbours of each format and just either side of them,
and stored patterns to decode.

Under wine the port starts through tests/windows/wine_start.py: its lines
on standard error (which begin with "wine-start: ") are shown, not compared,
and a port that wine did not start, twice, is told as such, not as a port
that gave other bytes. The run then exits with wine_start's status for it.
"""
import random
import subprocess
import sys
from fractions import Fraction

NATIVE = [sys.argv[1]]
PORT = sys.argv[2:]
rng = random.Random(20261214)
failures = []
not_started = []
checks = 0

# wine_start.py's lines, and its status for a program that did not start.
WINE_START_NOTE = b"wine-start: "
DID_NOT_START = 125


def check(condition, what):
    global checks
    checks += 1
    print(("ok   " if condition else "FAIL ") + what, flush=True)
    if not condition:
        failures.append(what)


def digits(count):
    return "".join(rng.choice("0123456789") for _ in range(count))


def random_text():
    """A valid text of varied shape, aimed at the edges of the formats."""
    text = " " * rng.randint(0, 1) + rng.choice(["", "-", "+"])
    whole = rng.randint(0, 20)
    fraction = rng.randint(0 if whole else 1, 25)
    text += digits(whole) + ("." if fraction or rng.random() < 0.2 else "") + digits(fraction)
    if rng.random() < 0.8:
        edge = rng.choice([0, 38, -38, -45, 308, -308, -324, 4932, -4932, -4951,
                           rng.randint(-4999, 4999)])
        exponent = max(-4999, min(4999, edge + rng.randint(-3, 3) - whole))
        text += rng.choice("eE") + ("-" if exponent < 0 else rng.choice(["", "+"]))
        text += str(abs(exponent))
    return text + " " * rng.randint(0, 1)


def broken_text():
    """Text that is not a number, or barely one: the grammar's edges."""
    alphabet = "0123456789.eE+- x,\t"
    return "".join(rng.choice(alphabet) for _ in range(rng.randint(0, 12)))


def exact_decimal(value):
    """The exact decimal of a dyadic Fraction, in full."""
    sign = "-" if value < 0 else ""
    value = abs(value)
    shift = 0
    while value.denominator != 1:
        value *= 10
        shift += 1
    text = str(value.numerator).rjust(shift + 1, "0")
    if shift:
        text = text[:-shift] + "." + text[-shift:]
    return sign + text


def halfway_texts(precision, min_exponent, max_exponent, count):
    """Midpoints between neighbours of a binary format with `precision`
    significand bits, and the texts just below and above them."""
    texts = []
    for _ in range(count):
        exponent = rng.randint(min_exponent, max_exponent)
        significand = rng.randrange(1 << (precision - 1), 1 << precision)
        midpoint = Fraction(2 * significand + 1) * Fraction(2) ** (exponent - precision)
        sign = rng.choice([1, -1])
        text = exact_decimal(sign * midpoint)
        texts.append(text)
        texts.append(text + "000000000000000000001")
        # The last digit one lower: just below (or above, when negative) the midpoint.
        last = text.rstrip("0")
        if last[-1] not in ".-":
            texts.append(last[:-1] + str(int(last[-1]) - 1) + "999")
    return texts


def patterns(hex_digits, count):
    """Stored patterns: random, and each class (zeros, subnormals, the largest,
    infinities, NaNs) by its top bits."""
    bits = 4 * hex_digits
    result = []
    for _ in range(count):
        value = rng.getrandbits(bits)
        kind = rng.randint(0, 4)
        if kind == 1:  # exponent all ones: infinity or NaN
            value |= ((1 << (bits - 1)) - 1) & ~((1 << (bits - {32: 9, 64: 12, 80: 16}[bits])) - 1)
        elif kind == 2:  # exponent zero: zero or subnormal
            value &= (1 << (bits - {32: 9, 64: 12, 80: 16}[bits])) - 1
            if rng.random() < 0.2:
                value = 0
        if rng.random() < 0.15:
            result.append(format(value, "0%db" % bits))
        else:
            result.append("0x" + format(value, "0%dX" % hex_digits))
    result += ["0x", "0x12", "0xZZ", "1" * (bits - 1), ""]
    return result


def run(command, args, lines):
    """The exit status, standard output and standard error of a run, and
    wine_start's notes taken out of its standard error."""
    data = "".join(line + "\n" for line in lines).encode()
    result = subprocess.run(command + args, input=data, capture_output=True, timeout=600)
    stderr, notes = [], []
    for line in result.stderr.splitlines(keepends=True):
        (notes if line.startswith(WINE_START_NOTE) else stderr).append(line)
    return (result.returncode, result.stdout, b"".join(stderr)), b"".join(notes)


def compare(name, args, lines):
    expected, _ = run(NATIVE, args, lines)
    actual, notes = run(PORT, args, lines)
    if notes:
        sys.stdout.write(notes.decode(errors="replace"))
    if notes and actual[0] == DID_NOT_START:
        not_started.append(name)
        print("NOT STARTED %s (%d inputs, %s): the port did not start" % (name, len(lines),
                                                                          " ".join(args)),
              flush=True)
        return
    same = expected == actual
    detail = ""
    if not same:
        for label, a, b in (("stdout", expected[1], actual[1]), ("stderr", expected[2], actual[2])):
            if a != b:
                a_lines, b_lines = a.split(b"\n"), b.split(b"\n")
                for i, (x, y) in enumerate(zip(a_lines, b_lines)):
                    if x != y:
                        detail += "\n  %s line %d:\n    native %r\n    port   %r" % (label, i + 1,
                                                                                   x, y)
                        break
                else:
                    detail += "\n  %s: %d lines native, %d port" % (label, len(a_lines),
                                                                     len(b_lines))
        if expected[0] != actual[0]:
            detail += "\n  exit status: native %d, port %d" % (expected[0], actual[0])
    check(same and len(expected[1]) > 0,
          "%s (%d inputs, %s): %d bytes alike%s" % (name, len(lines), " ".join(args),
                                                    len(expected[1]), detail))


texts = [random_text() for _ in range(1500)] + [broken_text() for _ in range(200)]
for args in (["--json"], ["--json", "--double"], ["--json", "--extended"], ["--double"]):
    compare("random texts", args, texts)

compare("single halfway", ["--json"], halfway_texts(24, -148, 128, 150))
compare("double halfway", ["--json", "--double"], halfway_texts(53, -1073, 1024, 150))
compare("extended halfway", ["--json", "--extended"], halfway_texts(64, -60, 64, 100))

compare("single patterns", ["--decode", "--json"], patterns(8, 300))
compare("double patterns", ["--decode", "--json", "--double"], patterns(16, 300))
compare("extended patterns", ["--decode", "--json", "--extended"], patterns(20, 300))
compare("patterns, little-endian", ["--decode", "--json", "--double", "--byte-order", "little"],
        patterns(16, 100))
compare("patterns as text", ["--decode", "--double"], patterns(16, 100))

print("%d passed, %d failed, %d not started" % (checks - len(failures), len(failures),
                                                len(not_started)))
sys.exit(1 if failures else DID_NOT_START if not_started else 0)
