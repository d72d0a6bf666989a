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
import re
import subprocess
import sys
from fractions import Fraction

DRIVER = sys.argv[1:]  # the command that runs the driver
NEAREST, TOWARD_ZERO, DOWN, UP = range(4)

# How a format spends the top of its range: IEEE (infinities and NaNs), fn
# (the all-ones pattern is the NaN), fnuz (the sign bit alone is the NaN, no
# negative zero), fs (finite: no NaN, overflow saturates); "u" after fn: no
# sign and no zero (E8M0).
IEEE, FN, FNUZ, FS = "", "fn", "fnuz", "fs"

# The named formats: name -> (exponent bits, fraction bits, encoding, unsigned).
NAMED = {
    "half": (5, 10, IEEE, False),
    "bfloat16": (8, 7, IEEE, False),
    "single": (8, 23, IEEE, False),
    "E5M2": (5, 2, IEEE, False),
    "E4M3": (4, 3, FN, False),
    "E4M3FNUZ": (4, 3, FNUZ, False),
    "E5M2FNUZ": (5, 2, FNUZ, False),
    "E2M3": (2, 3, FS, False),
    "E3M2": (3, 2, FS, False),
    "E2M1": (2, 1, FS, False),
    "E8M0": (8, 0, FN, True),
}
# Shapes given by name, from E2M1's size to e8m23's, fraction widths 0 and 1
# among them, and biases other than the usual one ("b").
SHAPES = ["e2m0fn", "e3m0fnuz", "e2m1fn", "e3m1", "e2m2fnuz", "e3m2fn", "e2m5fs", "e4m3b7",
          "e3m4", "e4m1fnuz", "e5m0fnu", "e4m4fn", "e5m3fnuzb20", "e6m1", "e5m7b10", "e4m11fn",
          "e7m8fnuz", "e8m23", "e6m20fn", "e3m30"]
FORMATS = list(NAMED) + SHAPES


def shape_of(name):
    """(exponent bits, fraction bits, encoding, unsigned, bias) of a name."""
    if name in NAMED:
        ebits, fbits, encoding, unsigned = NAMED[name]
        bias = (1 << (ebits - 1)) - (0 if encoding == FNUZ else 1)
        return ebits, fbits, encoding, unsigned, bias
    m = re.fullmatch(r"e(\d+)m(\d+)(fnuz|fn|fs|)(u?)(?:b(\d+))?", name)
    ebits, fbits, encoding, unsigned = int(m[1]), int(m[2]), m[3], m[4] == "u"
    bias = int(m[5]) if m[5] else (1 << (ebits - 1)) - (0 if encoding == FNUZ else 1)
    return ebits, fbits, encoding, unsigned, bias


class Layout:
    def __init__(self, shape):
        ebits, fbits, encoding, unsigned, bias = shape
        self.ebits, self.fbits, self.encoding, self.unsigned = ebits, fbits, encoding, unsigned
        self.p = fbits + 1
        self.bias = bias
        # The smallest normal exponent: without zero, exponent field 0 is normal.
        self.emin = (0 if unsigned else 1) - self.bias
        top_special = encoding == IEEE or (encoding == FN and fbits == 0)
        self.emax = (1 << ebits) - 1 - (1 if top_special else 0) - self.bias
        self.max_sig = (1 << self.p) - (2 if encoding == FN and fbits > 0 else 1)
        self.largest = Fraction(self.max_sig) * Fraction(2) ** (self.emax - self.fbits)
        self.sign_bit = 0 if unsigned else 1 << (ebits + fbits)
        self.width = (0 if unsigned else 1) + ebits + fbits

    def encode(self, negative, n, qe):
        """n * 2^qe, already a value of the format."""
        sign = self.sign_bit if negative else 0
        if n == 0:
            return 0 if self.encoding == FNUZ else sign
        while n >= (1 << self.p):
            assert n % 2 == 0
            n //= 2
            qe += 1
        if n < (1 << self.fbits):  # subnormal
            assert qe == self.emin - self.fbits
            return sign | n
        biased = qe + self.fbits + self.bias
        return sign | (biased << self.fbits) | (n - (1 << self.fbits))

    def nan(self):
        ones = (1 << (self.ebits + self.fbits)) - 1
        if self.encoding == FNUZ:
            return self.sign_bit
        return ones if self.encoding == FN else None

    def infinity(self, negative):
        """What stands for an infinity: the NaN, or the largest value (fs)."""
        sign = self.sign_bit if negative else 0
        if self.encoding == FS:
            return self.largest_pattern(negative)
        if self.encoding != IEEE:
            return sign | self.nan()
        return sign | (((1 << self.ebits) - 1) << self.fbits)

    def largest_pattern(self, negative):
        return self.encode(negative, self.max_sig, self.emax - self.fbits)

    def decode(self, pattern):
        """The value of a pattern: a Fraction (with the sign of a zero), "nan" or "inf"."""
        negative = pattern & self.sign_bit != 0
        biased = (pattern >> self.fbits) & ((1 << self.ebits) - 1)
        frac = pattern & ((1 << self.fbits) - 1)
        ones = (1 << self.ebits) - 1
        if self.encoding == IEEE and biased == ones:
            return ("-inf" if negative else "inf") if frac == 0 else "nan"
        if pattern & ~self.sign_bit == self.nan() or (self.encoding == FNUZ and pattern == self.sign_bit):
            return "nan"
        if biased == 0 and not self.unsigned:
            value = Fraction(frac) * Fraction(2) ** (self.emin - self.fbits)
        else:
            value = Fraction((1 << self.fbits) + frac) * Fraction(2) ** (biased - self.bias - self.fbits)
        return (negative, -value if negative else value)


EXTENDED = Layout((15, 63, IEEE, False, 16383))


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
    if n == 0 and layout.unsigned:  # no zero: the smallest value instead
        n = 1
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
    layout = Layout(shape_of(name))
    x = Fraction(text)
    negative = text.startswith("-")
    direct_value, direct_overflow = round_value(x, layout, mode)
    direct = masked(layout, negative, mode) if direct_overflow else to_pattern(direct_value, layout, negative)
    ext, beyond = round_value(x, EXTENDED, mode)
    if layout.unsigned and (negative or x == 0):  # no pattern but the NaN
        return ("beyond extended" if beyond else "ok"), layout.nan(), layout.nan(), False
    if layout.unsigned and ext == 0:  # the x87 way flushed it to zero first
        return "ok", layout.nan(), direct, direct_overflow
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
    layout = Layout(shape_of(name))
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
    # Below the extended format's range, where the x87 way flushes to zero.
    return [t if rng.random() < 0.5 else ("-" + t) for t in texts] + ["1e-4951", "-1e-4951"]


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
    failures += check_decoding()
    print("%d conversions, %d failures in all" % (len(cases), failures))
    sys.exit(1 if failures else 0)


def check_decoding():
    """Every pattern of each 4-, 6- and 8-bit format decoded, and its exact
    decimal converted back to the same pattern (a NaN: to a NaN)."""
    cases = []
    for name in FORMATS:
        layout = Layout(shape_of(name))
        if layout.width in (4, 6, 8):
            cases += [(name, pattern) for pattern in range(1 << layout.width)]
    stdin = "".join("decode %s %x\n" % c for c in cases)
    out = subprocess.run(DRIVER, input=stdin, capture_output=True, text=True, check=True).stdout.split("\n")
    failures = 0
    for (name, pattern), line in zip(cases, out):
        layout = Layout(shape_of(name))
        exact, back = line.split()
        back = int(back, 16)
        want = layout.decode(pattern)
        if isinstance(want, str):
            ok = exact == want and (want != "nan" or layout.decode(back) == "nan") and \
                (want == "nan" or back == pattern)
        else:
            negative, value = want
            ok = Fraction(exact) == value and exact.startswith("-") == negative and back == pattern
        if not ok:
            failures += 1
            if failures <= 20:
                print("FAIL decode %s 0x%x: engine %s, back 0x%x; model %s" % (name, pattern, exact, back, want))
    print("%d patterns decoded, %d failed" % (len(cases), failures))
    return failures


if __name__ == "__main__":
    main()
