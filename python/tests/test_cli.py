"""Texts and flags against the command line's records: the same texts in
one run of floatformats --json per format and options, and record() as the
command line's JSON record."""
import json
import random
import subprocess

import numpy as np
import pytest

import floatformats

FLAG_BITS = {"invalid": floatformats.INVALID, "overflow": floatformats.OVERFLOW,
             "underflow": floatformats.UNDERFLOW, "inexact": floatformats.INEXACT}


def texts():
    rng = random.Random(7)
    fixed = ["0.1", "-0.1", "1", "448", "464", "-465", "65504", "65520", "1e-8", "-5.96e-8",
             "3e-8", "1e-40", "1e39", "-1e39", "1e4950", "-1e-4960", "0", "-0", "inf", "-inf",
             "nan", "0x1.8p3", "0x1.ffep15", "0x1p-150", " 2.5 ", "7.25", "1e-320",
             "0.100000000000000000000000000000000000000001", "1" * 40, "2.5e-1"]
    random_texts = ["%s%de%d" % (rng.choice(["", "-"]), rng.randint(1, 10 ** rng.randint(1, 25)),
                                 rng.randint(-60, 40)) for _ in range(300)]
    return fixed + random_texts


def cli_records(cli, args, inputs):
    out = subprocess.run([cli, "--json"] + args, input="\n".join(inputs) + "\n",
                         capture_output=True, text=True).stdout
    return [json.loads(line) for line in out.splitlines()]


@pytest.mark.parametrize("name", ["single", "double", "half", "bfloat16", "E4M3", "E5M2FNUZ",
                                  "E2M1", "E8M0", "extended", "binary128", "e3m4"])
@pytest.mark.parametrize("rounding, path, overflow", [
    ("nearest", "x87", "format"), ("up", "x87", "saturate"), ("zero", "direct", "format"),
    ("down", "direct", "saturate")])
def test_texts_and_flags_match_the_command_line(cli, name, rounding, path, overflow):
    inputs = texts()
    records = cli_records(cli, ["--format", name, "--syntax", "c", "--rounding", rounding,
                                "--path", path, "--overflow", overflow,
                                "--fields", "hex,flags"], inputs)
    patterns, flags = floatformats.encode(inputs, name, rounding=rounding, path=path,
                                          overflow=overflow, flags=True)
    info_bits = len(records[0]["hex"]) if records[0]["hex"] else None
    for i, (text, r) in enumerate(zip(inputs, records)):
        steps = r["flags"]["direct"] if path == "direct" else \
            r["flags"]["extended"] + r["flags"]["format"]
        want_flags = 0
        for flag in steps:
            want_flags |= FLAG_BITS[flag]
        assert flags[i] == want_flags, text
        if r["ok"]:
            got = patterns[i]
            got = (int(got[1]) << 64) | int(got[0]) if np.ndim(got) else int(got)
            assert got == int(r["hex"], 16), text
        else:
            # A failed record (an overflow) has no pattern; the array holds
            # the format's own response, which the flags mark.
            assert r["failure"]["kind"] in ("overflow", "beyond extended"), text
            assert want_flags & floatformats.OVERFLOW, text
    assert info_bits is None or info_bits > 2


@pytest.mark.parametrize("args, options", [
    (["--double", "0.1"], {"format": "double"}),
    (["--format", "e4m3", "--rounding", "up", "--overflow", "saturate", "1000"],
     {"format": "e4m3", "rounding": "up", "overflow": "saturate"}),
    (["--half", "--path", "direct", "--fields", "hex,value,flags,error,ulps,down,up", "1e-7"],
     {"format": "half", "path": "direct",
      "fields": ["hex", "value", "flags", "error", "ulps", "down", "up"]}),
    (["--format", "e5m2fnuz", "-inf"], {"format": "e5m2fnuz"}),
    (["--e4m3", "1000"], {"format": "e4m3", "syntax": "window"}),
    (["x"], {"format": "single"}),
])
def test_record_is_the_command_lines(cli, args, options):
    text = args[-1]
    want = cli_records(cli, (["--syntax", "c"] if "syntax" not in options else []) + args[:-1],
                       [text])[0]
    want.pop("index")
    assert floatformats.record(text, **options) == want


@pytest.mark.parametrize("pattern, name, args", [
    ("0x7FC00001", "single", []),
    (0x80, "e4m3fnuz", []),
    (0xCDCCCC3D, "single", []),
    ("0xCDCCCC3D", "single", ["--byte-order", "little"]),
    ("0x12", "e4m3", []),
])
def test_decoded_record_is_the_command_lines(cli, pattern, name, args):
    given = pattern if isinstance(pattern, str) else "0x%0*X" % (
        (floatformats.encode(0, name).dtype.itemsize * 2 if name != "e4m3fnuz" else 2), pattern)
    want = cli_records(cli, ["--decode", "--format", name] + args, [given])[0]
    want.pop("index")
    order = "little" if args else "big"
    assert floatformats.record(pattern, name, decode=True, byte_order=order) == want
