#!/usr/bin/python3
"""make bench-python: encode's time per element against numpy's own
astype(np.float16) on the same 10^7 float32 and float64 values, for half,
bfloat16, E5M2, E4M3 and E2M1 in every rounding direction; and encode of
texts against the library's FromChars per text.

Each row is timed 5 times, the rows interleaved; the table gives the least
time per element and its ratio to numpy's (goal: at most 1.0) or to
FromChars' (goal: at most 2.0).

Usage: bench.py PATH-TO-python_text_bench
"""
import os
import subprocess
import sys
import tempfile
import time

import numpy as np

import floatformats

COUNT = 10 ** 7
REPEATS = 5
FORMATS = ["half", "bfloat16", "E5M2", "E4M3", "E2M1"]
TEXT_COUNT = 10 ** 6


def least(call):
    best = float("inf")
    for _ in range(REPEATS):
        start = time.perf_counter()
        call()
        best = min(best, time.perf_counter() - start)
    return best


def main():
    text_bench = sys.argv[1]
    rng = np.random.default_rng(2027)
    # Values across each format's range and beyond it: normal values of
    # every size from subnormal to overflow.
    values64 = rng.standard_normal(COUNT) * np.exp2(rng.integers(-20, 20, COUNT))
    data = {"float64": values64, "float32": values64.astype(np.float32)}
    with np.errstate(over="ignore"):
        numpy_time = {name: least(lambda v=v: v.astype(np.float16)) / COUNT
                      for name, v in data.items()}
    print("%-8s %-9s %-8s %12s %12s %7s" % ("dtype", "format", "rounding", "encode ns",
                                           "numpy ns", "ratio"))
    worst = 0.0
    for dtype, values in data.items():
        for name in FORMATS:
            for rounding in floatformats.roundings():
                t = least(lambda: floatformats.encode(values, name, rounding=rounding)) / COUNT
                ratio = t / numpy_time[dtype]
                worst = max(worst, ratio)
                print("%-8s %-9s %-8s %12.3f %12.3f %7.2f" % (dtype, name, rounding, t * 1e9,
                                                             numpy_time[dtype] * 1e9, ratio))
    print("worst ratio to numpy's astype(np.float16): %.2f (goal 1.0)" % worst)

    # Texts: the shortest decimals of doubles, and short ones.
    shortest = [repr(v) for v in values64[:TEXT_COUNT // 2].tolist()]
    short = ["%.4g" % v for v in values64[TEXT_COUNT // 2:TEXT_COUNT].tolist()]
    print("\n%-10s %-9s %12s %14s %7s" % ("texts", "format", "encode ns", "FromChars ns", "ratio"))
    for label, texts in (("shortest", shortest), ("short", short)):
        array = np.array(texts)
        with tempfile.NamedTemporaryFile("w", suffix=".txt", delete=False) as file:
            file.write("\n".join(texts) + "\n")
        try:
            for name in ("double", "E4M3"):
                t = least(lambda: floatformats.encode(array, name)) / len(texts)
                out = subprocess.run([text_bench, file.name, name], capture_output=True, text=True,
                                     check=True).stdout
                reference = float(out.split()[0]) * 1e-9
                print("%-10s %-9s %12.1f %14.1f %7.2f" % (label, name, t * 1e9, reference * 1e9,
                                                         t / reference))
        finally:
            os.unlink(file.name)


main()
