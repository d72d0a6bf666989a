"""Bad input: names the engine does not know, dtypes the module does not
take, texts that are not numbers and patterns wider than their format; each
error names what was wrong."""
import numpy as np
import pytest

import floatformats


@pytest.mark.parametrize("call, error, words", [
    (lambda: floatformats.encode(1.0, "quarter"), ValueError, "unknown format: 'quarter'"),
    (lambda: floatformats.encode(1.0, "half", rounding="sideways"), ValueError,
     "unknown rounding: 'sideways'"),
    (lambda: floatformats.encode(1.0, "half", path="once"), ValueError, "unknown path: 'once'"),
    (lambda: floatformats.encode(1.0, "half", overflow="clamp"), ValueError,
     "unknown overflow: 'clamp'"),
    (lambda: floatformats.encode(np.array([True]), "half"), TypeError, "unsupported dtype: bool"),
    (lambda: floatformats.encode(np.array([1j]), "half"), TypeError,
     "unsupported dtype: complex128"),
    (lambda: floatformats.encode([1.0, None], "half"), TypeError, "unsupported dtype: object"),
    (lambda: floatformats.encode(["1", "2", "x1"], "half"), ValueError,
     "not a number at index 2: 'x1'"),
    (lambda: floatformats.encode(np.array([["1", ""], ["2", "3"]]), "half"), ValueError,
     "not a number at index (0, 1): ''"),
    (lambda: floatformats.encode(["1,5"], "half"), ValueError, "index 0: '1,5'"),
    (lambda: floatformats.encode(["1.5 2"], "half"), ValueError, "index 0: '1.5 2'"),
    (lambda: floatformats.encode(["\u00bd"], "half"), ValueError, "index 0: '\u00bd'"),
    (lambda: floatformats.encode(np.array([b"0x"]), "half"), ValueError, "index 0: b'0x'"),
    (lambda: floatformats.decode(1, "binary128"), ValueError, "record(pattern, format"),
    (lambda: floatformats.decode(1, "e15m10"), ValueError, "not all doubles"),
    (lambda: floatformats.decode(np.array([1, 256]), "e4m3"), ValueError,
     "not a pattern of E4M3 at index 1: 256"),
    (lambda: floatformats.decode(np.array([-1], dtype=np.int8), "e4m3"), ValueError,
     "at index 0: -1"),
    (lambda: floatformats.decode(np.array([16]), "e2m1"), ValueError, "more than 4 bits"),
    (lambda: floatformats.decode(np.array([1.0]), "half"), TypeError, "unsupported dtype: float64"),
    (lambda: floatformats.decode(np.array([1, 2, 3], dtype=np.uint64), "extended"), ValueError,
     "last axis of 2"),
    (lambda: floatformats.record("1", "half", syntax="fortran"), ValueError,
     "unknown syntax: 'fortran'"),
    (lambda: floatformats.record("1", "half", fields=["hex", "colour"]), ValueError,
     "unknown field: 'colour'"),
    (lambda: floatformats.record(1.5, "half"), TypeError, "not float"),
    (lambda: floatformats.record(256, "e4m3", decode=True), ValueError, "not a pattern of e4m3"),
])
def test_bad_input_names_what_is_wrong(call, error, words):
    with pytest.raises(error) as raised:
        call()
    assert words in str(raised.value)
