"""Arrays as numpy users hand them over: any shape, strides and order, every
dtype the module takes, scalars, the wide formats' layout, decode's round
trip, and a chunked Dask array against one call."""
import threading

import numpy as np
import pytest

import floatformats

RNG = np.random.default_rng(5)
VALUES = RNG.normal(0, 100, 4000)


@pytest.mark.parametrize("view", [
    lambda a: a,
    lambda a: a[::3],
    lambda a: a[::-1],
    lambda a: a.reshape(40, 100),
    lambda a: a.reshape(40, 100).T,
    lambda a: a.reshape(10, 20, 20)[:, ::2, 1::3],
    lambda a: np.asfortranarray(a.reshape(50, 80)),
    lambda a: a.reshape(40, 100)[:0],
])
def test_strided_arrays_give_what_contiguous_ones_do(view):
    values = view(VALUES)
    got = floatformats.encode(values, "e4m3", rounding="down", flags=True)
    want = floatformats.encode(np.ascontiguousarray(values).reshape(-1), "e4m3", rounding="down",
                               flags=True)
    assert got[0].shape == values.shape and got[0].dtype == np.uint8
    np.testing.assert_array_equal(got[0].reshape(-1), want[0])
    np.testing.assert_array_equal(got[1].reshape(-1), want[1])


@pytest.mark.parametrize("dtype", [np.float16, np.float32, np.float64, np.int8, np.int16,
                                   np.int32, np.int64, np.uint8, np.uint16, np.uint32, np.uint64])
def test_every_dtype_is_exact(dtype):
    values = np.array([0, 1, 3, 100, 127, 5, 2], dtype=dtype)
    texts = [str(int(v)) for v in values]
    np.testing.assert_array_equal(floatformats.encode(values, "e5m2", rounding="up"),
                                  floatformats.encode(texts, "e5m2", rounding="up"))


@pytest.mark.parametrize("dtype", [">f8", ">f4", ">i4", ">u2", ">U8"])
def test_other_byte_orders_read_as_native_ones(dtype):
    values = np.array([1, 2.5, -3, 1000], dtype="<f8").astype(dtype)
    native = values.astype(np.dtype(dtype).newbyteorder("="))
    np.testing.assert_array_equal(floatformats.encode(values, "half"),
                                  floatformats.encode(native, "half"))


def test_large_integers_are_exact():
    # Past 2^53 a double would round them first.
    values = np.array([2 ** 53 + 1, -(2 ** 63), 2 ** 63 - 1], dtype=np.int64)
    np.testing.assert_array_equal(floatformats.encode(values, "double", rounding="up"),
                                  floatformats.encode([str(v) for v in values.tolist()], "double",
                                                      rounding="up"))
    big = np.array([2 ** 64 - 1], dtype=np.uint64)
    assert floatformats.encode(big, "extended").tolist() == [[2 ** 64 - 1, 16383 + 63]]


@pytest.mark.skipif(not np.finfo(np.longdouble).nmant == 63, reason="longdouble is not x87")
def test_longdouble_and_extended_round_trip():
    values = np.array([1, 3, 1e-4940, -1e4930, 0.1], dtype=np.longdouble) / np.longdouble(3)
    patterns = floatformats.encode(values, "extended")
    assert patterns.shape == (5, 2) and patterns.dtype == np.uint64
    back = floatformats.decode(patterns, "extended")
    assert back.dtype == np.longdouble
    np.testing.assert_array_equal(back, values)
    assert floatformats.encode(np.longdouble(1) / 3, "double") == \
        floatformats.encode("0x1.5555555555555556p-2", "double")


@pytest.mark.parametrize("name, dtype", [("E2M1", np.uint8), ("E3M2", np.uint8), ("half", np.uint16),
                                         ("bfloat16", np.uint16), ("single", np.uint32),
                                         ("double", np.uint64), ("E8M0", np.uint8),
                                         ("e10m40", np.uint64)])
def test_decode_then_encode_gives_the_patterns_back(name, dtype):
    patterns = RNG.integers(0, 1 << min(8 * np.dtype(dtype).itemsize, 63), 5000, dtype=np.uint64)
    bits = {"E2M1": 4, "E3M2": 6, "e10m40": 51}.get(name)
    if bits:
        patterns &= (1 << bits) - 1
    patterns = patterns.astype(dtype)
    values = floatformats.decode(patterns, name)
    finite = np.isfinite(values)
    again = floatformats.encode(values[finite], name)
    np.testing.assert_array_equal(floatformats.decode(again, name), values[finite])


def test_scalars_give_scalars():
    assert floatformats.encode(0.1, "half") == 0x2E66
    assert isinstance(floatformats.encode(0.1, "half"), np.uint16)
    pattern, flags = floatformats.encode("1e-40", "single", flags=True)
    assert (int(pattern), int(flags)) == (0x000116C2, floatformats.UNDERFLOW | floatformats.INEXACT)
    assert floatformats.decode(0x80, "e4m3fnuz") != floatformats.decode(0x80, "e4m3fnuz")
    assert floatformats.encode(np.array(["0.1", "2"], dtype="S"), "half").tolist() == [0x2E66,
                                                                                     0x4000]


def test_threads_share_nothing():
    results = [None] * 8

    def work(i):
        results[i] = floatformats.encode(VALUES * (i + 1), "e5m2", rounding="zero")
    threads = [threading.Thread(target=work, args=(i,)) for i in range(8)]
    for t in threads:
        t.start()
    for t in threads:
        t.join()
    for i in range(8):
        np.testing.assert_array_equal(results[i],
                                      floatformats.encode(VALUES * (i + 1), "e5m2", rounding="zero"))


def test_chunked_dask_array_gives_one_calls_patterns():
    da = pytest.importorskip("dask.array")
    values = RNG.normal(0, 300, (600, 500))
    chunked = da.from_array(values, chunks=(128, 100))
    patterns = da.map_blocks(floatformats.encode, chunked, "e4m3", overflow="saturate",
                             dtype=np.uint8)
    np.testing.assert_array_equal(patterns.compute(scheduler="threads"),
                                  floatformats.encode(values, "e4m3", overflow="saturate"))


def test_the_module_docstrings_examples_hold():
    import doctest
    assert doctest.testmod(floatformats).failed == 0
