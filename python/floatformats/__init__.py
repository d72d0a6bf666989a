"""Exact casts of numbers and decimal texts into IEEE-754 and OCP formats.

Every value is rounded as an x87 unit rounds it: to the 80-bit extended
format first, then to the chosen format, in any of the four rounding
directions, with the x87's exception flags. float16, float32, float64,
longdouble (where it is the x87 format) and integers are exact in the
extended format, so for them only the second rounding counts; texts are
read exactly, whatever their length.

>>> import numpy as np, floatformats
>>> floatformats.encode(np.array([0.1, 448.0, 1000.0]), "e4m3")
array([ 29, 126, 127], dtype=uint8)
>>> floatformats.encode(1000.0, "e4m3", overflow="saturate")
126
>>> floatformats.decode(np.uint8(126), "e4m3")
448.0

The functions are pure and release the GIL while they loop, so threads and
Dask (``dask.array.map_blocks``) run them in parallel over chunks.
"""

import json

import numpy as np

from . import _floatformats as _engine

__all__ = ["encode", "decode", "record", "formats", "roundings", "INVALID", "OVERFLOW",
           "UNDERFLOW", "INEXACT"]

#: The flag bit of an invalid operation: a signalling NaN, or a value the
#: format cannot hold at all (an infinity into E4M3, a negative value into E8M0).
INVALID = _engine.FLAGS["invalid"]
#: The flag bit of an overflow: the value is beyond the format's largest
#: finite value (always with INEXACT).
OVERFLOW = _engine.FLAGS["overflow"]
#: The flag bit of an underflow: the result is tiny (after rounding, as the x87
#: detects it) and inexact.
UNDERFLOW = _engine.FLAGS["underflow"]
#: The flag bit of an inexact result: the stored value is not the value.
INEXACT = _engine.FLAGS["inexact"]


def formats():
    """The named formats, as the command line's ``--format`` names them.

    Any shape is a format too (``"e5m10"``, ``"e4m3fn"``, ``"e4m3fnuz"``,
    ``"e2m3fs"``, ``"e4m3b7"``): every function takes those names as well.
    """
    return list(_engine.format_names())


def roundings():
    """The rounding directions: ``"nearest"`` (ties to even), ``"zero"``,
    ``"down"`` and ``"up"``."""
    return list(_engine.ROUNDINGS)


def _as_array(values, what):
    """values as a numpy array; lists of str become a str array, and an
    object array only where every element is a str."""
    if isinstance(values, np.ndarray):
        array = values
    else:
        array = np.asarray(values)
    if array.dtype == object:
        items = array.reshape(-1).tolist()
        if all(isinstance(item, str) for item in items):
            return np.array(items, dtype=str).reshape(array.shape)
        raise TypeError("unsupported dtype: object (%s are numbers or str)" % what)
    if not array.dtype.isnative:  # the engine reads the machine's own byte order
        array = array.astype(array.dtype.newbyteorder("="))
    return array


def _scalar_if_0d(result, was_0d):
    if not was_0d:
        return result
    if isinstance(result, tuple):
        return tuple(part[()] for part in result)
    return result[()]


def encode(values, format, *, rounding="nearest", path="x87", overflow="format", flags=False):
    """The stored patterns of values or texts in a format.

    values: a scalar or an array (any shape, any strides) of a numpy float
        (float16, float32, float64, and longdouble where it is the x87
        format), of an integer dtype, or of str (numpy ``U`` or ``S``
        arrays, lists of str). Texts are decimal or hexadecimal numbers in
        C's syntax (``"0.1"``, ``"-2.5e3"``, ``"0x1.8p3"``, ``"inf"``,
        ``"nan"``), spaces around them allowed, converted exactly.
    format: any name the command line takes: ``formats()`` or a shape.
    rounding: ``"nearest"``, ``"zero"``, ``"down"`` or ``"up"``, for both
        steps.
    path: ``"x87"`` (to extended, then to the format) or ``"direct"``
        (rounded once). Numbers are exact in extended, so both give the
        same for them; texts can differ.
    overflow: ``"format"`` keeps each format's own rule (an infinity, the
        largest value toward zero, E4M3's NaN, E2M1's saturation);
        ``"saturate"`` stores the largest finite value of the sign in every
        direction, as OCP's 8-bit formats' saturating mode does. Either
        way the flags say OVERFLOW and INEXACT.
    flags: with True, return ``(patterns, flags)``, where flags is a uint8
        array of INVALID, OVERFLOW, UNDERFLOW and INEXACT bits over both
        steps, as the command line's ``flags`` field reports them.

    Returns an array of the values' shape: uint8, uint16, uint32 or uint64
    by the format's width (E4M3 gives uint8, so ``.view()`` as another
    library's 8-bit type works). The 80-bit extended and 128-bit formats
    give uint64 with one more axis of 2: the pattern's low 64 bits, then
    its high bits (extended: sign and exponent in the low 16 of them). A
    scalar gives a numpy scalar.

    Raises ValueError for an unknown format, rounding, path or overflow,
    and for a text that is not a number (naming its index and the text);
    TypeError for a dtype it does not take.
    """
    array = _as_array(values, "values")
    result = _engine.encode(array, format, rounding, path, overflow, bool(flags))
    return _scalar_if_0d(result, array.ndim == 0)


def decode(patterns, format):
    """The exact values of stored patterns, as numpy float64.

    patterns: a scalar or array of integers, each a pattern of the format.
    format: a format whose values are all doubles (every named format up to
        64 bits, and shapes within double's precision and range). NaNs give
        nan (FNUZ's one NaN too), infinities inf. ``"extended"`` takes
        uint64 pairs as ``encode`` gives them (last axis 2) and gives numpy
        longdouble where that is the x87 format.

    Raises ValueError for binary128 and other formats whose values are not
    all doubles (``record(pattern, format, decode=True)`` gives their exact
    value as text), and for a pattern wider than the format.
    """
    array = _as_array(patterns, "patterns")
    result = _engine.decode(array, format)
    return _scalar_if_0d(result, array.ndim == 0 or (format == "extended" and array.ndim == 1))


def record(value, format="single", *, decode=False, rounding="nearest", path="x87",
           overflow="format", syntax="c", fields=None, byte_order="big"):
    """The command line's JSON record of one text or pattern, as a dict.

    ``record(text, format, **options)`` is ``floatformats --json --format
    FORMAT --syntax SYNTAX [options] TEXT``; ``record(pattern, format,
    decode=True)`` is ``floatformats --json --decode``, with the pattern
    as a str (``"0x3F800000"``, or its '0' and '1' characters) or an int.
    The keys and values are the command line's, without its ``index``.

    rounding, path, overflow: as for ``encode``.
    syntax: ``"c"`` (as ``encode`` reads texts) or ``"window"``.
    fields: a list of field names (the command line's ``--fields``);
        None for its default record.
    byte_order: ``"big"`` or ``"little"`` for a decoded hexadecimal str.
    """
    if decode and isinstance(value, (int, np.integer)):
        digits = (_engine.format_info(format)["bits"] + 3) // 4
        if value < 0 or value >= 1 << (4 * digits):
            raise ValueError("not a pattern of %s: %r" % (format, value))
        value = "0x%0*X" % (digits, int(value))
    if not isinstance(value, str):
        raise TypeError("record takes one str%s, not %s"
                        % (" or int" if decode else "", type(value).__name__))
    if byte_order not in ("big", "little"):
        raise ValueError("unknown byte order: %r" % (byte_order,))
    text = _engine.record_json(value, format, bool(decode), rounding, path, overflow, syntax,
                               list(fields or []), byte_order == "little")
    result = json.loads(text)
    result.pop("index", None)
    return result
