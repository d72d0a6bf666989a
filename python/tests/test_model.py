"""The small formats against the project's exact rational model, in every
rounding direction and both overflow modes: float64 values at the places
where roundings part (midpoints and a hair either side, the overflow border,
the subnormal range) and at random; and every pattern decoded."""
from fractions import Fraction

import numpy as np
import pytest

import floatformats
import rational_model as model

FORMATS = ["half", "bfloat16", "E5M2", "E4M3", "E4M3FNUZ", "E5M2FNUZ", "E2M3", "E3M2", "E2M1",
           "E8M0", "e3m4", "e6m1fnuz"]
DIRECTIONS = [("nearest", model.NEAREST), ("zero", model.TOWARD_ZERO), ("down", model.DOWN),
              ("up", model.UP)]


def values_for(layout, rng):
    unit = lambda qe: Fraction(2) ** qe
    values = []
    for _ in range(200):
        qe = rng.randint(layout.emin - layout.fbits, layout.emax - layout.fbits)
        n = rng.randint(0, (1 << layout.p) - 1)
        mid = Fraction(2 * n + 1, 2) * unit(qe)
        hair = unit(qe - 30)
        values += [mid, mid + hair, mid - hair, n * unit(qe)]
    step = unit(layout.emax - layout.fbits)
    border = layout.largest + step / 2
    values += [layout.largest, border, border + step / 64, border - step / 64,
               layout.largest + step, layout.largest * 2, Fraction(10) ** 300]
    tiny = unit(layout.emin - layout.fbits)
    values += [tiny, tiny / 2, tiny / 2 + tiny / 64, tiny / 4, tiny * 3 / 2, Fraction(0)]
    values += [Fraction(rng.uniform(-1, 1)) * unit(rng.randint(layout.emin - 4, layout.emax + 2))
               for _ in range(300)]
    values = [float(v) for v in values]
    return values + [-v for v in values]


def model_pattern(value, layout, mode, saturate):
    x = Fraction(value)
    negative = value < 0 or (value == 0 and np.signbit(value))
    if layout.unsigned and (negative or x == 0):
        return layout.nan()
    rounded, overflow = model.round_value(x, layout, mode)
    if overflow:
        return layout.largest_pattern(negative) if saturate else model.masked(layout, negative, mode)
    return model.to_pattern(rounded, layout, negative)


@pytest.mark.parametrize("name", FORMATS)
@pytest.mark.parametrize("rounding, mode", DIRECTIONS)
@pytest.mark.parametrize("overflow", ["format", "saturate"])
def test_values_round_as_the_model_does(name, rounding, mode, overflow):
    import random
    layout = model.Layout(model.shape_of(name))
    values = values_for(layout, random.Random(name + rounding))
    got = floatformats.encode(np.array(values), name, rounding=rounding, overflow=overflow)
    want = [model_pattern(v, layout, mode, overflow == "saturate") for v in values]
    wrong = [(v, hex(g), hex(w)) for v, g, w in zip(values, got.tolist(), want) if g != w]
    assert not wrong[:10]


@pytest.mark.parametrize("name", [n for n in FORMATS if model.Layout(model.shape_of(n)).width <= 8])
def test_every_pattern_decodes_to_the_model_value(name):
    layout = model.Layout(model.shape_of(name))
    patterns = np.arange(1 << layout.width)
    got = floatformats.decode(patterns, name)
    for pattern, value in zip(patterns.tolist(), got.tolist()):
        want = layout.decode(pattern)
        if want == "nan":
            assert np.isnan(value), hex(pattern)
        elif isinstance(want, str):
            assert value == float(want), hex(pattern)
        else:
            negative, exact = want
            assert Fraction(value) == exact and np.signbit(value) == negative, hex(pattern)
