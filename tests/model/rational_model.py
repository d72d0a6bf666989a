#!/usr/bin/python3
"""Checks the engine's small formats against an exact rational model.

Every value here is a Python Fraction, and every rounding is done by exact
arithmetic: first to the x87 extended format (64-bit significand), then to
the format, in the same direction; and once, straight to the format. The
texts aim at the places where roundings part: midpoints between neighbouring
values and texts a hair either side of them, the overflow border, the
subnormal range and underflow, and random values across the range.

Usage: rational_model.py [EMULATOR...] PATH-TO-model_driver
"""
import random
import subprocess
import sys
from fractions import Fraction

DRIVER = sys.argv[1:]  # the command that runs the driver
NEAREST, TOWARD_ZERO, DOWN, UP = range(4)

# name: (exponent bits, fraction bits, E4M3-style top binade)
FORMATS = {
    "half": (5, 10, False),
    "bfloat16": (8, 7, False),
    "E5M2": (5, 2, False),
    "E4M3": (4, 3, True),
    "single": (8, 23, False),
}
EXTENDED = (15, 63, False)


class Layout:
    def __init__(self, shape):
        ebits, fbits, nan_only = shape
        self.ebits, self.fbits, self.nan_only = ebits, fbits, nan_only
        self.p = fbits + 1
        self.bias = (1 << (ebits - 1)) - 1
        self.emin = 1 - self.bias
        top_biased = (1 << ebits) - 1 - (0 if nan_only else 1)
        self.emax = top_biased - self.bias
        max_sig = (1 << self.p) - (2 if nan_only else 1)
        self.max_sig = max_sig
        self.largest = Fraction(max_sig) * Fraction(2) ** (self.emax - self.fbits)
        self.width = 1 + ebits + fbits

    def encode(self, negative, n, qe):
        """n * 2^qe, already a value of the format."""
        sign = (1 << (self.width - 1)) if negative else 0
        if n == 0:
            return sign
        while n >= (1 << self.p):
            assert n % 2 == 0
            n //= 2
            qe += 1
        if n < (1 << self.fbits):  # subnormal
            assert qe == self.emin - self.fbits
            return sign | n
        biased = qe + self.fbits + self.bias
        return sign | (biased << self.fbits) | (n - (1 << self.fbits))

    def infinity(self, negative):
        sign = (1 << (self.width - 1)) if negative else 0
        ones = (1 << self.ebits) - 1
        if self.nan_only:
            return sign | (ones << self.fbits) | ((1 << self.fbits) - 1)
        return sign | (ones << self.fbits)

    def largest_pattern(self, negative):
        return self.encode(negative, self.max_sig, self.emax - self.fbits)


def floor_log2(a):
    e = a.numerator.bit_length() - a.denominator.bit_length()
    if Fraction(2) ** e > a:
        e -= 1
    return e


def round_value(x, layout, mode):
    """x rounded to the format: (value as Fraction, overflow)."""
    if x == 0:
        return x, False
    negative = x < 0
    a = -x if negative else x
    qe = max(floor_log2(a), layout.emin) - layout.fbits
    q = a / Fraction(2) ** qe
    n = q.numerator // q.denominator
    rest = q - n
    if rest != 0:
        if mode == NEAREST:
            up = rest > Fraction(1, 2) or (rest == Fraction(1, 2) and n % 2 == 1)
        elif mode == TOWARD_ZERO:
            up = False
        elif mode == DOWN:
            up = negative
        else:
            up = not negative
        n += 1 if up else 0
    v = Fraction(n) * Fraction(2) ** qe
    if v > layout.largest:
        return None, True
    return (-v if negative else v), False


def to_pattern(v, layout, negative):
    if v == 0:
        return layout.encode(negative, 0, 0)
    a = abs(v)
    qe = max(floor_log2(a), layout.emin) - layout.fbits
    n = a / Fraction(2) ** qe
    assert n.denominator == 1
    return layout.encode(negative, n.numerator, qe)


def masked(layout, negative, mode):
    toward_zero = mode == TOWARD_ZERO or (mode == DOWN and not negative) or (mode == UP and negative)
    return layout.largest_pattern(negative) if toward_zero else layout.infinity(negative)


def expected(text, name, mode):
    layout = Layout(FORMATS[name])
    x = Fraction(text)
    negative = text.startswith("-")
    direct_value, direct_overflow = round_value(x, layout, mode)
    direct = masked(layout, negative, mode) if direct_overflow else to_pattern(direct_value, layout, negative)
    ext, beyond = round_value(x, Layout(EXTENDED), mode)
    if beyond:
        return "beyond extended", masked(layout, negative, mode), direct, direct_overflow
    value, overflow = round_value(ext, layout, mode)
    if overflow:
        return "overflow", masked(layout, negative, mode), direct, direct_overflow
    return "ok", to_pattern(value, layout, negative), direct, direct_overflow


def decimal_text(f):
    """The exact decimal of a dyadic rational."""
    negative = f < 0
    f = abs(f)
    places = 0
    while f.denominator != 1:
        f *= 10
        places += 1
    digits = str(f.numerator)
    if places:
        digits = digits.rjust(places + 1, "0")
        digits = digits[:-places] + "." + digits[-places:]
    return ("-" if negative else "") + digits


def texts_for(name, rng):
    layout = Layout(FORMATS[name])
    unit = lambda qe: Fraction(2) ** qe
    texts = []
    # Midpoints between neighbours, and a hair either side of them (below
    # the extended format's half unit, so the x87 lands on the midpoint).
    for _ in range(60):
        qe = rng.randint(layout.emin - layout.fbits, layout.emax - layout.fbits)
        n = rng.randint(1 << layout.fbits, (1 << layout.p) - 1) if qe > layout.emin - layout.fbits \
            else rng.randint(0, (1 << layout.p) - 1)
        mid = (Fraction(2 * n + 1) / 2) * unit(qe)
        hair = unit(qe - 70)
        for v in (mid, mid + hair, mid - hair):
            texts.append(decimal_text(v))
    # The overflow border: halfway past the largest value, and beside it.
    step = unit(layout.emax - layout.fbits)
    border = layout.largest + step / 2
    for v in (layout.largest, border, border + unit(layout.emax - 80), border - unit(layout.emax - 80),
              layout.largest + step, layout.largest * 2):
        texts.append(decimal_text(v))
    # Underflow: around half the smallest subnormal.
    tiny = unit(layout.emin - layout.fbits)
    for v in (tiny, tiny / 2, tiny / 2 + unit(layout.emin - layout.fbits - 80), tiny / 4, tiny * 3 / 2):
        texts.append(decimal_text(v))
    # Random decimals across the range.
    for _ in range(60):
        mantissa = rng.randint(1, 10 ** rng.randint(1, 20))
        exp10 = rng.randint(-int(layout.bias * 0.35) - 8, int(layout.bias * 0.3) + 2)
        texts.append("%de%d" % (mantissa, exp10))
    return [t if rng.random() < 0.5 else ("-" + t) for t in texts]


def main():
    rng = random.Random(20261214)
    cases = []
    for name in FORMATS:
        for text in texts_for(name, rng):
            for mode in (NEAREST, TOWARD_ZERO, DOWN, UP):
                cases.append((name, mode, text))
    stdin = "".join("%s %d %s\n" % c for c in cases)
    out = subprocess.run(DRIVER, input=stdin, capture_output=True, text=True, check=True).stdout.split("\n")
    failures = 0
    for (name, mode, text), line in zip(cases, out):
        status, stored, direct, direct_overflow = line.split()
        got = (status.replace("_", " "), int(stored, 16), int(direct, 16), direct_overflow == "1")
        want = expected(text, name, mode)
        if got != want:
            failures += 1
            if failures <= 20:
                print("FAIL %s %s %s: engine %s, model %s" % (name, mode, text, got, want))
    print("%d passed, %d failed" % (len(cases) - failures, failures))
    sys.exit(1 if failures else 0)


main()
