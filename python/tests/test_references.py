"""encode against casts that are not this project's: numpy's float64 to
float16, and torch's float32 to float16 and bfloat16, all correctly rounded
to nearest, ties to even. Edge values: every pattern's value, the midpoints
between neighbours and a hair either side, subnormals and the overflow
border; and random values across the range."""
import numpy as np
import pytest

import floatformats


def edges(dtype_bits, decode_all):
    """The values around every finite positive pattern, both signs, as float64."""
    values = decode_all[np.isfinite(decode_all)]
    values = np.unique(np.abs(values))
    step = values[-1] - values[-2]
    values = np.append(values, values[-1] + step)
    middles = (values[:-1] + values[1:]) / 2
    around = np.concatenate([values, middles, np.nextafter(middles, 0), np.nextafter(middles, np.inf),
                             [values[-1] * 4]])
    return np.concatenate([around, -around])


def random_values(rng, count, low, high):
    magnitude = np.exp2(rng.uniform(low, high, count))
    return magnitude * rng.choice([-1.0, 1.0], count)


def test_float64_to_half_matches_numpy():
    rng = np.random.default_rng(1)
    every = floatformats.decode(np.arange(1 << 16, dtype=np.uint16), "half")
    values = np.concatenate([edges(16, every), random_values(rng, 200000, -26, 17),
                             [0.0, -0.0, np.inf, -np.inf]])
    with np.errstate(over="ignore"):
        expected = values.astype(np.float16).view(np.uint16)
    np.testing.assert_array_equal(floatformats.encode(values, "half"), expected)


torch = pytest.importorskip("torch")


@pytest.mark.parametrize("name, dtype, decoded", [
    ("half", torch.float16, "half"),
    ("bfloat16", torch.bfloat16, "bfloat16"),
])
def test_float32_matches_torch(name, dtype, decoded):
    rng = np.random.default_rng(2)
    every = floatformats.decode(np.arange(1 << 16, dtype=np.uint16), decoded)
    low = -26 if name == "half" else -134
    high = 17 if name == "half" else 128
    values = np.concatenate([edges(16, every), random_values(rng, 200000, low, high)])
    with np.errstate(over="ignore"):
        values = values.astype(np.float32)  # the edges that float32 holds; the rest rounded
    values = values[np.isfinite(values)]
    expected = torch.from_numpy(values).to(dtype).view(torch.int16).numpy().view(np.uint16)
    np.testing.assert_array_equal(floatformats.encode(values, name), expected)
