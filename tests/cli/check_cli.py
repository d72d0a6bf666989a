#!/usr/bin/python3
"""Runs the floatformats program as a user and a shell pipeline do: with
arguments, as a filter on standard input, with bad and hostile input. Checks
what it prints, the JSON (parsed back), what goes to standard error, and the
exit status.

Every JSON record that a run prints is validated against the record's JSON
Schema at the end.

Usage: check_cli.py PATH-TO-floatformats PATH-TO-record.schema.json PATH-TO-engine_names
"""
import json
import os
import random
import subprocess
import sys
import tempfile
from fractions import Fraction

import jsonschema

PROGRAM = sys.argv[1]
SCHEMA = sys.argv[2]
ENGINE_NAMES = sys.argv[3]  # prints the names of the engine's tables
failures = []
json_records = []


def check(condition, what):
    print(("ok   " if condition else "FAIL ") + what, flush=True)
    if not condition:
        failures.append(what)


def json_lines(stdout):
    # Only "\n" ends a JSON line: str.splitlines() would also break at
    # U+2028 or U+0085, which JSON strings may hold as they are.
    return [json.loads(line) for line in stdout.split("\n") if line]


def run(args, stdin=b""):
    result = subprocess.run([PROGRAM] + args, input=stdin, capture_output=True, timeout=120)
    out = result.stdout.decode("utf-8", "replace")
    if "--json" in args or "-j" in args:
        try:
            json_records.extend(json_lines(out))
        except ValueError:
            pass  # the caller checks that the output parses
    return result.returncode, out, result.stderr.decode("utf-8", "replace")


# (arguments, key, expected value) for one successful text or pattern, read
# back from --json.
CONVERSIONS = [
    (["0.1"], "hex", "0x3DCCCCCD"),
    (["0.1"], "value", "0.100000001490116119384765625"),
    (["--double", "0.1"], "hex", "0x3FB999999999999A"),
    (["--double", "-0"], "class", "negative zero"),
    (["--double", "4.9e-324"], "class", "subnormal"),
    (["--extended", "0.1"], "hex", "0x3FFBCCCCCCCCCCCCCCCD"),
    (["--extended", "0.1"], "coefficient", "1100" * 15 + "1101"),
    (["--double", "9007199254740993.0000001"], "direct",
     {"hex": "0x4340000000000001", "value": "9007199254740994", "overflow": False}),
    (["16777217"], "direct", None),
    (["  12 "], "value", "12"),
    (["-2.5"], "value", "-2.5"),
    (["--", "-.5"], "value", "-0.5"),
    # Rounded once: binary128's own precision and subnormals, and the top of
    # its range, beyond the extended format's.
    (["--binary128", "--path", "direct", "0.1"], "hex", "0x3FFB999999999999999999999999999A"),
    (["--binary128", "--path", "direct", "1e-4960"], "hex", "0x00000000000000000000000000025B44"),
    (["--binary128", "--path", "direct", "1.18973149535723176506e4932"], "hex",
     "0x7FFEFFFFFFFFFFFFFFFF33822DF9E42E"),
    (["--path", "direct", "16777217.0000000000001"], "direct", None),
    (["-.5"], "value", "-0.5"),
    (["\t-2.5\t "], "value", "-2.5"),
    (["--syntax", "c", "0x1.8p3"], "value", "12"),
    (["--syntax", "c", "-inf"], "class", "negative infinity"),
    (["--syntax", "c", "--double", "NaN"], "class", "quiet NaN"),
    (["--half", "1e-9"], "class", "zero"),
    (["--half", "--rounding", "up", "1e-9"], "hex", "0x0001"),
    (["--format", "e4m3", "448"], "hex", "0x7E"),
    # A bias of five digits: binary128's own.
    (["--format", "e15m112b16383", "1"], "hex", "0x3FFF" + "0" * 28),
    # A nonzero digit past the 38th, with fraction digits after it, still
    # rounds up.
    (["--double", "--rounding", "up", "1152921504606846976000000000000000000001.0"], "hex",
     "0x480B1AE4D6E2EF51"),
    (["--decode", " \t0x3F800000 "], "value", "1"),
    (["--decode", "0x3DCCCCCD"], "value", "0.100000001490116119384765625"),
    (["--decode", "--byte-order", "little", "0xCDCCCC3D"], "hex", "0x3DCCCCCD"),
    # An upper-case 0X, and lower-case digits, read alike.
    (["--decode", "0X3F800000"], "value", "1"),
    (["--decode", "0X3dcccccd"], "hex", "0x3DCCCCCD"),
    (["--decode", "--byte-order", "little", "0XCDCCCC3D"], "hex", "0x3DCCCCCD"),
    # A width of no whole byte: in little-endian order, the byte's digits.
    (["--decode", "--byte-order", "little", "--format", "e2m3", "0x3F"], "value", "-7.5"),
    (["--decode", "--double", " 0X3FF0000000000000\t"], "value", "1"),
    (["--decode", "0" * 31 + "1"], "class", "subnormal"),
    (["--decode", "0x7FC00001"], "class", "quiet NaN"),
    (["--decode", "0x7FC00001"], "payload", "0x000001"),
    (["--decode", "0x7F800001"], "class", "signaling NaN"),
    (["--decode", "0xFF800000"], "value", "-inf"),
    (["--decode", "--double", "0x7FF0000000000000"], "class", "infinity"),
    (["--decode", "--extended", "0x3FFF8000000000000000"], "value", "1"),
    (["--decode", "--extended", "0x3FFF0000000000000000"], "class", "unnormal (invalid)"),
    # Overflow keeps the direct rounding where that is finite.
    (["340282356779733661637539395458142568447"], "direct",
     {"hex": "0x7F7FFFFF", "value": "340282346638528859811704183484516925440", "overflow": False}),
]


def check_conversions():
    for args, key, expected in CONVERSIONS:
        status, out, err = run(["--json"] + args)
        records = json_lines(out)  # none where the options are refused
        record = records[0] if records else {}
        ok = status == 0 and record.get("ok") and err == ""
        if key == "direct" and expected is not None and args[0].startswith("34"):
            ok = status == 1 and record["failure"]["kind"] == "overflow"
        check(ok and record[key] == expected,
              "%s: %s = %r (got %r, status %d)" % (" ".join(args), key, expected,
                                                    record.get(key), status))


def check_text_output():
    status, out, _ = run(["--double", "0.1"])
    check(status == 0 and "hex:         0x3FB999999999999A\n" in out
          and "bits:        0011111110111001100110011001100110011001100110011001100110011010\n" in out
          and "sign:        0\n" in out and "exponent:    01111111011\n" in out
          and "class:       normal\n" in out, "text output names every field")
    status, out, _ = run(["16777217.0000000000001"])
    check("direct:      0x4B800001 = 16777218\n" in out, "text output gives the direct rounding")


FAILURES = [
    (["1x"], "not a number", "argument 1", "not a number from character 2 on ('x')"),
    (["1e39"], "overflow", "argument 1", "340282356779733661637539395458142568448"),
    (["--double", "1e4950"], "beyond extended", "argument 1", "beyond the extended range"),
    (["0.5", ""], "not a number", "argument 2", "the entry is empty"),
    (["--decode", "--single", "0x123"], "bad pattern", "argument 1", "8 hexadecimal digits"),
    (["--decode", "0x3DCCCCCG"], "bad pattern", "argument 1", "not a hexadecimal digit"),
    (["--decode", "--single", "0101"], "bad pattern", "argument 1", "32 characters"),
    (["--decode", "0x123"], "bad pattern", "argument 1", "no format is 3 hexadecimal digits"),
    (["--decode", "0x12"], "bad pattern", "argument 1", "needs --e5m2 or --e4m3"),
    (["--decode", "0101"], "bad pattern", "argument 1", "no format is 4 characters"),
    (["1e5000"], "exponent too large", "argument 1", "exponents run from -4999 to 4999"),
    (["--e4m3", "--", "-1000"], "overflow", "argument 1", "it is in magnitude above 464"),
    (["--e4m3", "--path", "direct", "-1000"], "overflow", "argument 1",
     "the text is in magnitude above 464"),
    (["--path", "direct", "1e4950"], "overflow", "argument 1",
     "the text is at least 340282356779733661637539395458142568448"),
    (["--rounding", "down", "-1e39"], "overflow", "argument 1",
     "the 80-bit intermediate is in magnitude beyond the largest single"),
    (["--decode", "0x3F80_0000"], "bad pattern", "argument 1", "character 7 is not a hexadecimal"),
    (["--decode", "--double", "0x3FF0 0000 0000 0000"], "bad pattern", "argument 1",
     "character 7 is not a hexadecimal"),
    (["--decode", "--byte-order", "little", "0" * 32], "bad pattern", "argument 1",
     "--byte-order little applies to hexadecimal patterns only"),
    (["--syntax=c", "0x1p"], "not a number", "argument 1", "from character 4 on ('p')"),
]


def check_failures():
    for args, kind, where, reason in FAILURES:
        status, out, err = run(["--json"] + args)
        records = json_lines(out)
        failed = [r for r in records if not r["ok"]]
        # The inputs: neither options nor their values.
        inputs = [a for i, a in enumerate(args) if not a.startswith("--")
                  and (i == 0 or args[i - 1] not in ("--byte-order", "--rounding", "--path"))]
        check(status == 1 and len(records) == len(inputs)
              and failed and failed[0]["failure"]["kind"] == kind
              and (reason in failed[0]["failure"]["reason"] or reason in failed[0]["input"])
              and where in err and (reason in err),
              "%s fails: %s, %s" % (" ".join(args), kind, where))


def check_beyond_extended_in_binary128():
    # binary128 holds values beyond the extended range. The x87 way fails on
    # them, with the stored value alone (hex) or with the whole conversion,
    # and keeps the direct rounding; rounded once, the value is stored.
    text = "1.18973149535723176506e4932"
    for fields in ("hex", "hex,direct"):
        status, out, err = run(["--json", "--binary128", "--fields", fields, text, "-" + text])
        records = json_lines(out)
        check(status == 1 and len(records) == 2
              and all(not r["ok"] and r["failure"]["kind"] == "beyond extended"
                      and r["hex"] is None for r in records)
              and all(r["direct"] and not r["direct"]["overflow"]
                      for r in records if "direct" in r)
              and err.count("beyond the extended range") == 2,
              "--binary128 --fields %s: %s fails beyond the extended range" % (fields, text))
    status, out, _ = run(["--json", "--binary128", "--path", "direct", "--fields", "hex",
                          text, "-" + text])
    check(status == 0 and [r["hex"] for r in json_lines(out)]
          == ["0x7FFEFFFFFFFFFFFFFFFF33822DF9E42E", "0xFFFEFFFFFFFFFFFFFFFF33822DF9E42E"],
          "--binary128 --path direct stores %s" % text)


USAGE_ERRORS = [
    ["--single", "--double", "1"],
    ["--bogus"],
    ["--decode", "--byte-order", "middle", "0x3DCCCCCD"],
    ["--byte-order", "little", "1"],
    ["--double", "--extended", "1"],
    ["--half", "--format", "single", "1"],
    ["--format", "quarter", "1"],
    ["--format", "e8m63fnu", "0.1"],  # unsigned fn keeps at most 62 fraction bits
    ["--rounding", "sideways", "1"],
    ["--syntax", "fortran", "1"],
    ["--fields", "hex,colour", "1"],
    ["--fields", "", "1"],
    ["--decode", "--rounding", "up", "0x3F800000"],
    ["--decode", "--path", "direct", "0x3F800000"],
    ["--path", "once", "1"],
    ["--overflow", "clamp", "1"],
    ["--decode", "--overflow", "saturate", "0x3F800000"],
]


def check_exponent_words():
    # --help and the README call 1e5000 what its record does.
    _, out, _ = run(["--json", "1e5000"])
    kind = json_lines(out)[0]["failure"]["kind"]
    _, help_text, _ = run(["--help"])
    with open(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..",
                           "README.md")) as file:
        readme = file.read()
    for name, text in (("--help", help_text), ("README.md", readme)):
        text = " ".join(text.split())
        around = [text[max(0, i - 70):i + 70] for i in range(len(text))
                  if text.startswith("1e5000", i)]
        wrong = [a for a in around if kind not in a or "not a number" in a]
        check(around and not wrong, "%s calls 1e5000 %s: %s" % (name, kind, wrong))


def check_usage():
    for args in USAGE_ERRORS:
        status, out, err = run(args)
        check(status == 2 and out == "" and "floatformats:" in err,
              "usage error, status 2: %s (got %d)" % (" ".join(args), status))
    status, out, _ = run(["--help"])
    check(status == 0 and "--decode" in out and "--byte-order" in out and "Exit status" in out
          and all(word in out for word in ("--fields", "--rounding", "--syntax", "JSON records",
                                           "\"failure\"", "bad pattern", "beyond extended",
                                           "exponent too large", "3  reading or writing failed",
                                           "record.schema.json", "intermediate", "E4M3",
                                           "--path", "binary128's whole range")),
          "--help describes the options, fields, records, errors and exit status")
    status, out, _ = run(["--version"])
    check(status == 0 and out.startswith("floatformats "), "--version: " + out.strip())


def check_filter():
    # A file of mixed lines: numbers, an empty line, a CRLF line, a NUL byte,
    # bytes that are not UTF-8, and a last line without a newline.
    lines = [b"0.1", b"", b"2.5\r", b"1\x002", b"\xff\xfe1", b"-3e2", b"1e309", b"7"]
    status, out, err = run(["--json", "--double"], b"\n".join(lines))
    records = json_lines(out)
    check(len(records) == len(lines) - 1, "one JSON object per line that is not blank: %d"
          % len(records))
    check([r["index"] for r in records] == [1, 3, 4, 5, 6, 7, 8],
          "lines are numbered, the blank one counted")
    check([r["ok"] for r in records] == [True, True, False, False, True, False, True],
          "each line converts or fails on its own")
    check(records[1]["value"] == "2.5", "a CRLF line ending is not part of the text")
    check(records[2]["input"] == "1\u00002", "a NUL byte is kept in the JSON input")
    check(records[3]["input"] == "\ufffd\ufffd1" and records[3]["input_bytes"] == "FFFE31"
          and "input_bytes" not in records[0],
          "bytes that are not UTF-8 become U+FFFD, and input_bytes keeps them")
    check(status == 1, "a failed line gives status 1")
    check("line 4:" in err and "\\x00" in err and "line 7:" in err and "line 2:" not in err
          and "line 1:" not in err and err.count("\n") == 3,
          "standard error names each failed line once")

    status, out, _ = run(["--double"], b"0.1\n-2\n")
    check(status == 0 and out.count("input:") == 2 and "value:       -2\n" in out,
          "text output as a filter")

    # In a shell pipeline, between printf and grep.
    pipeline = subprocess.run(
        ["sh", "-c", "printf '0.1\\n2.5\\n1x\\n' | \"$0\" --double | grep '^hex:'", PROGRAM],
        capture_output=True, text=True, timeout=60)
    check(pipeline.stdout == "hex:         0x3FB999999999999A\nhex:         0x4004000000000000\n"
          and "line 3" in pipeline.stderr, "a shell pipeline: " + repr(pipeline.stdout))


# (a line's bytes, its JSON input, its input_bytes, its shown text): bytes
# that start no UTF-8 sequence (overlong lead bytes C0 and C1, a surrogate)
# are U+FFFD in JSON with input_bytes beside them; control characters and
# DEL are escaped in JSON and in text; text shows every byte past ASCII as \xNN.
ESCAPES = [
    (b"\xc1\xb1", "\ufffd\ufffd", "C1B1", "\\xC1\\xB1"),
    (b"\xc0\x80", "\ufffd\ufffd", "C080", "\\xC0\\x80"),
    (b"\xed\xa0\x801", "\ufffd\ufffd\ufffd1", "EDA08031", "\\xED\\xA0\\x801"),
    (b"1\x7f", "1\x7f", None, "1\\x7F"),
    (b"\x7f\x1b[2J", "\x7f\x1b[2J", None, "\\x7F\\x1B[2J"),
    (b"\xe2\x82\xac1", "\u20ac1", None, "\\xE2\\x82\\xAC1"),
]


def check_escaping():
    for line, json_input, input_bytes, shown in ESCAPES:
        result = subprocess.run([PROGRAM, "--json", "--fields", "input"], input=line + b"\n",
                                capture_output=True, timeout=60)
        record = json_lines(result.stdout.decode("utf-8"))[0]
        json_records.append(record)
        raw = result.stdout
        check(record["input"] == json_input and record.get("input_bytes") == input_bytes
              and not any(b < 0x20 or b == 0x7F for b in raw[:-1])
              and b"\xc0" not in raw and b"\xc1" not in raw,
              "JSON of %r: %r, input_bytes %r, control characters and DEL escaped: %r"
              % (line, json_input, input_bytes, raw))
        status, out, err = run([], line + b"\n")
        check(status == 1 and ("input:       %s\n" % shown) in out and ('"%s"' % shown) in err,
              "text of %r shows %s: %r" % (line, shown, out))


def check_large_and_hostile_input():
    # 10 MB on one line: a tie of the extended format, a long run of zeros,
    # and a final 1 that breaks the tie upwards.
    big = b"18446744073709551617." + b"0" * 10_000_000 + b"1\n"
    status, out, _ = run(["--json", "--extended"], big)
    record = json_lines(out)[0]
    check(status == 0 and record["hex"] == "0x403F8000000000000001",
          "a 10 MB line converts correctly: " + record.get("hex", ""))
    status, out, err = run([], b"1" * 10_000_000 + b"\n")
    check(status == 1 and "argument" not in err and "(10000000 bytes)" in out,
          "a 10 MB number beyond the format fails, shown shortened")

    generator = random.Random(20261214)
    for size in (1, 100, 100_000):
        data = bytes(generator.randrange(256) for _ in range(size))
        for args in ([], ["--json"], ["--decode", "--json"], ["--extended"]):
            status, out, _ = run(args, data)
            parsed = True
            if "--json" in args:
                try:
                    json_lines(out)
                except ValueError:
                    parsed = False
            check(status in (0, 1) and parsed,
                  "%d random bytes, %s: status %d" % (size, " ".join(args) or "text", status))


def check_blank_lines_and_tabs():
    status, out, err = run(["--fields", "index" if False else "hex", "--double"],
                           b"\n0.5\n\n \t \n\t2\t\r\n  -.25 \n\n")
    check(status == 0 and out == "0x3FE0000000000000\n0x4000000000000000\n0xBFD0000000000000\n"
          and err == "", "blank lines give no record, tabs are blanks: " + repr(out))
    status, out, _ = run(["--json", "--fields", "input,hex"], b"\n\n\t1\n")
    records = json_lines(out)
    check(status == 0 and len(records) == 1 and records[0]["index"] == 3
          and records[0]["input"] == "\t1", "a record after blank lines keeps its line number")
    status, out, err = run(["--double"], b"1x\n")
    check(status == 1 and "failure:    format error: not a number" not in out
          and "failure:     format error: not a number\n" in out and "1x" in err
          and "not a number from character 2" in err
          and "not a number from character 2" not in out,
          "a failure: its kind in the record, its reason on standard error")


def check_fields():
    status, out, _ = run(["--fields", "hex,shortest,hexfloat,intermediate,error,ulps,down,up",
                          "0.1"])
    check(status == 0 and out == "hex:          0x3DCCCCCD\n"
          "shortest:     0.1\n"
          "hexfloat:     0x1.99999ap-4\n"
          "intermediate: 0x3FFBCCCCCCCCCCCCCCCD\n"
          "error:        -0.000000001490116119384765625\n"
          "ulps:         -0.2\n"
          "down:         0x3DCCCCCC\n"
          "up:           0x3DCCCCCE\n\n", "--fields in text, in the order given:\n" + out)
    status, out, _ = run(["--json", "--fields", "up,hex,class", "--double", "0.1", "1x"])
    records = json_lines(out)
    check(status == 1 and list(records[0]) == ["index", "ok", "up", "hex", "class", "failure"]
          and records[0]["up"] == "0x3FB999999999999B"
          and records[1]["hex"] is None and records[1]["failure"]["kind"] == "not a number"
          and records[1]["failure"]["position"] == 1,
          "--fields in JSON: the keys in the order given, null where there is none")
    status, out, _ = run(["--fields", "hex", "--double", "0.1", "1x", "2"])
    check(status == 1 and out == "0x3FB999999999999A\nformat error\n0x4000000000000000\n",
          "one field: one value per line, format error for a failure")
    status, out, _ = run(["--fields", "payload", "--decode", "0x7FC00001", "0x3F800000"])
    check(status == 0 and out == "0x000001\n\n", "one field: an empty line where there is none")
    status, out, _ = run(["--fields", "direct,value", "16777217.0000000000001"])
    check("direct:      0x4B800001 = 16777218\n" in out, "the direct rounding as a field")
    status, out, _ = run(["--json", "--fields", "input,shortest,error,down,up", "--syntax", "c",
                          "--double", "inf", "nan", "-0", "1e-400"])
    records = json_lines(out)
    check(status == 0 and [r["shortest"] for r in records] == ["inf", "nan", "-0", "0"]
          and records[0]["down"] is None and records[0]["error"] is None
          and records[3]["up"] == "0x0000000000000001",
          "fields of infinities, NaNs, zeros and underflow")


SMALLEST_SINGLE_SUBNORMAL = ("1.40129846432481707092372958328991613128026194187651577175706828388"
                             "979108268586060148663818836212158203125e-45")
# (arguments, the text field, the JSON field) of the x87 exception flags: none
# for exact values (also tiny ones), inexact, underflow where tiny and
# inexact, overflow with inexact, and beyond the extended range, where the
# second step narrows an infinity (nothing) or, toward zero, the largest
# extended value (an overflow again).
FLAG_ROWS = [
    (["0.5"], "", ([], [], [])),
    (["0.1"], "inexact", (["inexact"], ["inexact"], ["inexact"])),
    (["1e-40"], "underflow,inexact", (["inexact"], ["underflow", "inexact"],
                                      ["underflow", "inexact"])),
    ([SMALLEST_SINGLE_SUBNORMAL], "", ([], [], [])),
    (["--double", "1e-320"], "underflow,inexact", (["inexact"], ["underflow", "inexact"],
                                                   ["underflow", "inexact"])),
    (["--extended", "1e-4940"], "underflow,inexact", (["underflow", "inexact"], [],
                                                      ["underflow", "inexact"])),
    (["3.5e38"], "overflow,inexact",
     (["inexact"], ["overflow", "inexact"], ["overflow", "inexact"])),
    (["--rounding", "zero", "--half", "65536"], "overflow,inexact",
     ([], ["overflow", "inexact"], ["overflow", "inexact"])),
    (["1e4950"], "overflow,inexact", (["overflow", "inexact"], [], ["overflow", "inexact"])),
    (["--rounding", "zero", "1e4950"], "overflow,inexact",
     (["overflow", "inexact"], ["overflow", "inexact"], ["overflow", "inexact"])),
    (["--path", "direct", "1e-40"], "underflow,inexact",
     (["inexact"], ["underflow", "inexact"], ["underflow", "inexact"])),
    (["--syntax", "c", "-inf"], "", ([], [], [])),
    (["--syntax", "c", "nan"], "", ([], [], [])),
    (["--e4m3", "--syntax", "c", "inf"], "invalid", ([], ["invalid"], ["invalid"])),
    # Texts of more than 19 digits: exact ones (2^64 - 1, the double nearest
    # 0.1 written out, 2^64 * 10^3 as digits) raise nothing at the first step;
    # others are inexact there.
    (["--double", "18446744073709551615"], "inexact", ([], ["inexact"], ["inexact"])),
    (["--double", "0.1000000000000000055511151231257827021181583404541015625"], "",
     ([], [], [])),
    (["--double", "18446744073709551616000"], "", ([], [], [])),
    (["--double", "0.12345678901234567891"], "inexact",
     (["inexact"], ["inexact"], ["inexact"])),
    (["--double", "1234567890123456789012e3"], "inexact",
     (["inexact"], ["inexact"], ["inexact"])),
    (["--extended", "0.10000000000000000000000000000000000000001"], "inexact",
     (["inexact"], [], ["inexact"])),
    (["--double", "--rounding", "up", "1152921504606846976000000000000000000001.0"], "inexact",
     (["inexact"], ["inexact"], ["inexact"])),
    # Just below single's smallest normal: the stored result rounds up to it,
    # while rounded once the value is tiny.
    (["1.17549431578982589984e-38"], "inexact",
     (["inexact"], ["inexact"], ["underflow", "inexact"])),
    # E8M0 has no zero and no negative values (its NaN, invalid); below its
    # smallest value it keeps 2^-127, tiny and inexact. The finite formats
    # saturate an infinity and have no NaN: both are invalid.
    (["--format", "e8m0", "-3"], "invalid", ([], ["invalid"], ["invalid"])),
    (["--format", "e8m0", "0"], "invalid", ([], ["invalid"], ["invalid"])),
    (["--format", "e8m0", "1e-50"], "underflow,inexact",
     (["inexact"], ["underflow", "inexact"], ["underflow", "inexact"])),
    # A negative value beyond every range is E8M0's NaN, not an overflow.
    (["--format", "e8m0", "--path", "direct", "--syntax", "c", "-1e100000"], "invalid",
     (["overflow", "inexact"], ["invalid"], ["invalid"])),
    (["--format", "e8m0", "--syntax", "c", "-1e100000"], "invalid,overflow,inexact",
     (["overflow", "inexact"], ["invalid"], ["invalid"])),
    (["--format", "e2m3", "--syntax", "c", "inf"], "invalid", ([], ["invalid"], ["invalid"])),
    (["--format", "e2m3", "--syntax", "c", "nan"], "invalid", ([], ["invalid"], ["invalid"])),
    (["--format", "e2m3", "100"], "overflow,inexact",
     ([], ["overflow", "inexact"], ["overflow", "inexact"])),
]


# (arguments, hex, flags, status) with --overflow: saturate stores the largest
# finite value of the sign in every direction and converts; format keeps each
# format's rule and fails.
OVERFLOW_ROWS = [
    (["--overflow", "saturate", "1e39"], "0x7F7FFFFF", "overflow,inexact", 0),
    (["--overflow", "saturate", "--rounding", "down", "--", "-1e39"], "0xFF7FFFFF",
     "overflow,inexact", 0),
    (["--overflow", "saturate", "--e4m3", "--rounding", "up", "1000"], "0x7E",
     "overflow,inexact", 0),
    (["--overflow", "saturate", "--format", "e4m3fnuz", "--", "-1000"], "0xFF",
     "overflow,inexact", 0),
    (["--overflow", "saturate", "--double", "1e4950"], "0x7FEFFFFFFFFFFFFF", "overflow,inexact", 0),
    # The first step saturates, and binary128 holds its value.
    (["--overflow", "saturate", "--binary128", "--", "-1e4950"],
     "0xFFFEFFFFFFFFFFFFFFFE000000000000", "overflow,inexact", 0),
    (["--overflow", "saturate", "--path", "direct", "--half", "1e6"], "0x7BFF",
     "overflow,inexact", 0),
    (["--overflow", "saturate", "--syntax", "c", "--half", "inf"], "0x7C00", "", 0),
    (["--overflow", "format", "--e4m3", "1000"], None, "overflow,inexact", 1),
]


def check_overflow_option():
    for args, hex_, flags, expected_status in OVERFLOW_ROWS:
        status, out, err = run(["--json", "--fields", "hex,flags"] + args)
        record = json_lines(out)[0]
        both = sorted(set(record["flags"]["extended"] + record["flags"]["format"]),
                      key=["invalid", "overflow", "underflow", "inexact"].index)
        check(status == expected_status and record["hex"] == hex_ and ",".join(both) == flags
              and record["ok"] == (status == 0) and (status == 1) == (err != ""),
              "%s: %s, %s, status %d (got %s, %r, %d)" % (" ".join(args), hex_, flags,
                                                          expected_status, record["hex"],
                                                          record["flags"], status))


def check_wide_shapes_keep_their_sign():
    """A shape wider than 64 bits with fewer than 64 bits of precision keeps
    its sign bit at the top (the quick rounding builds one 64-bit word)."""
    status, out, _ = run(["--format", "e10m60fn", "--fields", "hex", "--", "-2.5", "2.5"])
    check(status == 0 and out == "0x600400000000000000\n0x200400000000000000\n",
          "e10m60fn's -2.5 and 2.5: %r" % out)


def check_flags():
    for args, text, (extended, format_, direct) in FLAG_ROWS:
        status, out, _ = run(["--fields", "flags"] + args)
        status_json, out_json, _ = run(["--json", "--fields", "flags"] + args)
        records = json_lines(out_json)
        expected = {"extended": extended, "format": format_, "direct": direct}
        check(out == text + "\n" and len(records) == 1 and records[0]["flags"] == expected,
              "flags of %s: %r, %s" % (args, out, records[0]["flags"] if records else None))
    status, out, _ = run(["--json", "--fields", "flags", "x", "1e5000"])
    check([r["flags"] for r in json_lines(out)] == [None, None],
          "no flags for a text that is not a number")
    status, out, _ = run(["--decode", "--fields", "hex,flags", "0x3F800000"])
    check(out == "hex:         0x3F800000\n\n", "no flags for a decoded pattern")
    status, out, _ = run(["--fields", "hex,flags", "1e-40"])
    check(out == "hex:         0x000116C2\nflags:       underflow,inexact\n\n",
          "flags beside other fields in a text record")


# The formats as an independent model: total bits, exponent bits, fraction
# bits, whether the integer bit is stored, and the largest finite value.
MODEL_FORMATS = {
    "half": (16, 5, 10, False, None),
    "bfloat16": (16, 8, 7, False, None),
    "single": (32, 8, 23, False, None),
    "double": (64, 11, 52, False, None),
    "extended": (80, 15, 63, True, None),
    "binary128": (128, 15, 112, False, None),
    "E5M2": (8, 5, 2, False, None),
    "E4M3": (8, 4, 3, False, Fraction(448)),
}
FLAGS = {"half": "--half", "bfloat16": "--bfloat16", "single": "--single", "double": "--double",
         "extended": "--extended", "binary128": "--binary128", "E5M2": "--e5m2",
         "E4M3": "--e4m3"}


def floor_log2(a):
    e = a.numerator.bit_length() - a.denominator.bit_length()
    while Fraction(2) ** e > a:
        e -= 1
    while Fraction(2) ** (e + 1) <= a:
        e += 1
    return e


def round_to(x, precision, emin, direction):
    """x rounded to `precision` significant bits, subnormal below 2^emin."""
    if x == 0:
        return x
    negative = x < 0
    a = -x if negative else x
    quantum = Fraction(2) ** (max(floor_log2(a), emin) - (precision - 1))
    scaled = a / quantum
    n = scaled.numerator // scaled.denominator
    rest = scaled - n
    if direction == "nearest":
        n += 1 if rest > Fraction(1, 2) or (rest == Fraction(1, 2) and n % 2 == 1) else 0
    elif direction == "down":
        n += 1 if negative and rest > 0 else 0
    elif direction == "up":
        n += 1 if not negative and rest > 0 else 0
    value = n * quantum
    return -value if negative else value


EXTENDED_LARGEST = (2 - Fraction(1, 2 ** 63)) * Fraction(2) ** 16383


def model_hex(text, name, direction, path="x87"):
    """The stored pattern of a decimal text, "overflow" or "beyond extended".
    The x87 path rounds to the extended format first; the direct path does
    not."""
    bits, exponent_bits, fraction_bits, explicit, largest = MODEL_FORMATS[name]
    bias = 2 ** (exponent_bits - 1) - 1
    x = Fraction(text)
    if path == "direct":
        intermediate = x
    elif abs(round_to(x, 64, -100000, direction)) > EXTENDED_LARGEST:
        return "beyond extended"
    else:
        intermediate = round_to(x, 64, -16382, direction)
    value = round_to(intermediate, fraction_bits + 1, 1 - bias, direction)
    if largest is None:
        largest = (2 - Fraction(1, 2 ** fraction_bits)) * Fraction(2) ** bias
    if abs(round_to(intermediate, fraction_bits + 1, -100000, direction)) > largest:
        return "overflow"
    sign = 1 if value < 0 or (value == 0 and x < 0) else 0
    a = abs(value)
    biased, fraction = 0, 0
    if a != 0:
        e = floor_log2(a)
        if e < 1 - bias:
            fraction = a / Fraction(2) ** (1 - bias - fraction_bits)
        else:
            biased = e + bias
            fraction = a / Fraction(2) ** (e - fraction_bits)
            if not explicit:
                fraction -= 2 ** fraction_bits
        assert fraction.denominator == 1
    coefficient_bits = fraction_bits + (1 if explicit else 0)
    word = (sign << (bits - 1)) | (biased << coefficient_bits) | int(fraction)
    return "0x%0*X" % (bits // 4, word)


MODEL_TEXTS = ["0.1", "-0.1", "1", "3", "0.3333333333", "100", "-300", "1e-3", "-1e-5", "2.5",
               "65519", "1.000000000000000000001", "-0.00001234", "448", "464", "1e-42",
               "3.4028235677973366e38", "123456789012345678901234567890",
               # Where rounding once differs: midpoints of the extended value,
               # binary128's precision, and the ends of binary128's range
               # beyond the extended format's.
               "16777217.0000000000001", "-9007199254740993.0000001",
               "2.4703282292062327209e-324", "1455192997351639761e-29", "1e-4960",
               "-1.18973149535723176506e4932", "1e4950"]


def check_every_format_and_direction():
    # Each path with the stored pattern alone (the quick way) and with fields
    # that need the whole conversion; rounded once, a record has no
    # intermediate and no direct rounding.
    ways = [("x87", ["--fields", "hex"]), ("direct", ["--path", "direct", "--fields", "hex"]),
            ("direct", ["--path", "direct", "--fields", "hex,intermediate,direct"])]
    for name, flag in FLAGS.items():
        for direction in ("nearest", "zero", "down", "up"):
            for path, args in ways:
                status, out, _ = run(["--json", flag, "--rounding", direction] + args
                                     + MODEL_TEXTS)
                records = json_lines(out)
                got = [r["hex"] if r["ok"] else r["failure"]["kind"] for r in records]
                expected = [model_hex(t, name, direction, path) for t in MODEL_TEXTS]
                wrong = [(t, g, e) for t, g, e in zip(MODEL_TEXTS, got, expected) if g != e]
                extra = [r["input"] for r in records if r.get("intermediate") or r.get("direct")]
                check(len(got) == len(expected) and not wrong and not extra,
                      "%s, %s, %s: every text as the exact model rounds it %s%s"
                      % (name, direction, " ".join(args), wrong[:3], extra[:3]))
        status, out, _ = run(["--fields", "format,bits", "--format", name.upper(), "1"])
        width = MODEL_FORMATS[name][0]
        check(status == 0 and ("format:      %s\n" % name) in out
              and len(out.split("bits:        ")[1].split("\n")[0]) == width,
              "--format %s names the format and gives %d bits" % (name.upper(), width))


# (arguments, patterns, the format of each record): a bad pattern names the
# chosen format, or the one its width picks, and none where neither is known.
PATTERN_FORMATS = [
    ([], ["0b1", "0x123", "0x3F80_0000", "0x", "0x3DCCCCCG", "0x12"],
     [None, None, None, None, "single", None]),
    (["--double"], ["0b1", "0x123"], ["double", "double"]),
    (["--byte-order", "little"], ["0x803F0", "1" * 32, "0X0000803F"], [None, "single", "single"]),
]


def check_bad_pattern_formats():
    for args, patterns, formats in PATTERN_FORMATS:
        status, out, _ = run(["--json", "--decode", "--fields", "format"] + args + patterns)
        records = json_lines(out)
        check(status == 1 and [r["format"] for r in records] == formats,
              "%s: the formats of bad patterns: %s" % (" ".join(args + patterns),
                                                       [r["format"] for r in records]))
    status, out, _ = run(["--decode", "0b1"])
    check(status == 1 and out == "input:       0b1\nfailure:     format error: bad pattern\n\n",
          "a text record of a pattern of no known format has no format line: " + repr(out))


def check_decode_stream_goes_on():
    # A line that the options cannot apply to fails alone; the lines after it
    # are read.
    lines = b"0xCDCCCC3D\n00111100000000000000000000000000\n0x0000803F\n"
    status, out, err = run(["--decode", "--byte-order", "little", "--fields", "hex"], lines)
    check(status == 1 and out == "0x3DCCCCCD\nformat error\n0x3F800000\n"
          and err == "floatformats: line 2: \"00111100000000000000000000000000\": "
          "--byte-order little applies to hexadecimal patterns only\n",
          "a bit pattern with --byte-order little fails its line, and the stream goes on: %d %r %r"
          % (status, out, err))
    status, out, _ = run(["--json", "--decode", "--byte-order", "little", "--fields", "hex"],
                         lines)
    records = json_lines(out)
    check(status == 1 and [r["ok"] for r in records] == [True, False, True]
          and records[1]["failure"]["kind"] == "bad pattern"
          and "applies to hexadecimal patterns only" in records[1]["failure"]["reason"],
          "its JSON record is a bad pattern with the reason")


def check_decode_width():
    cases = [("0x3C00", "half", "1"), ("0x3F800000", "single", "1"),
             ("0x3FF0000000000000", "double", "1"),
             ("0x3FFF8000000000000000", "extended", "1"),
             ("0x3FFF0000000000000000000000000000", "binary128", "1"),
             ("0011110000000000", "half", "1"), ("0x" + "0" * 31 + "1", "binary128", None)]
    args = [c[0] for c in cases]
    status, out, _ = run(["--json", "--decode", "--fields", "format,value"] + args)
    records = json_lines(out)
    check(status == 0 and [r["format"] for r in records] == [c[1] for c in cases]
          and all(c[2] is None or r["value"] == c[2] for r, c in zip(records, cases)),
          "--decode takes the format from the width: %s" % [r["format"] for r in records])
    status, out, _ = run(["--json", "--decode", "--bfloat16", "--fields", "value", "0x3F80"])
    check(status == 0 and json_lines(out)[0]["value"] == "1", "bfloat16 is chosen by name")
    status, out, _ = run(["--json", "--decode", "--e4m3", "--fields", "class", "0x7F", "0x7E"])
    check([r["class"] for r in json_lines(out)] == ["NaN", "normal"], "E4M3 patterns decode")
    status, out, _ = run(["--help"])
    check("are half, single, double, extended and binary128; the others must be named"
          in " ".join(out.split()), "--help says which width is whose")


def check_input_output_failures():
    # A full device.
    with open("/dev/full", "wb") as full:
        result = subprocess.run([PROGRAM, "-d", "0.1"], stdout=full, stderr=subprocess.PIPE,
                                timeout=60)
    check(result.returncode == 3 and b"standard output: No space left on device" in result.stderr,
          "/dev/full: status 3, and a message: %d %r" % (result.returncode, result.stderr))
    # A closed standard output.
    result = subprocess.run(["sh", "-c", '"$0" -d 0.1 >&-; echo "status $?" >&2', PROGRAM],
                            capture_output=True, timeout=60)
    check(b"status 3" in result.stderr and b"standard output: " in result.stderr,
          "closed standard output: status 3: %r" % result.stderr)
    # Standard input a folder.
    folder = os.open("/", os.O_RDONLY)
    result = subprocess.run([PROGRAM, "-d"], stdin=folder, capture_output=True, timeout=60)
    os.close(folder)
    check(result.returncode == 3 and result.stdout == b""
          and b"standard input: Is a directory" in result.stderr,
          "standard input a folder: status 3: %r" % result.stderr)
    # SIGPIPE ignored, the reader gone after one line: the run stops at the
    # next write instead of reading the rest. How far it read tells.
    with tempfile.TemporaryFile() as lines:
        lines.write(b"0.1\n" * 3_000_000)
        lines.seek(0)
        result = subprocess.run(
            ["sh", "-c", "trap '' PIPE; { \"$0\" -d -j; echo \"status $?\" >&2; } | head -1",
             PROGRAM], stdin=lines, capture_output=True, timeout=120)
        read = os.lseek(lines.fileno(), 0, os.SEEK_CUR)
    check(result.stdout.count(b"\n") == 1 and b"status 3" in result.stderr
          and b"standard output: Broken pipe" in result.stderr and read < 6_000_000,
          "SIGPIPE ignored, head -1 downstream: status 3 after %d of 12000000 bytes read" % read)
    # An error on standard error itself still gives status 3.
    with open("/dev/full", "wb") as full:
        result = subprocess.run([PROGRAM, "1x"], stdout=subprocess.PIPE, stderr=full, timeout=60)
    check(result.returncode == 3, "a failed write to standard error: status 3")


def all_fields():
    """Every field, as the tool names them when asked for one it lacks: a
    field added to the tool is in the schema run without a change here."""
    _, _, err = run(["--fields", "no-such-field", "1"])
    return err.split("the fields are ")[1].split("\n")[0].split(", ")

# Texts for the schema run, one per line of standard input: successes of every
# class, underflow, double-rounding midpoints, and every failure kind of a
# text (a NUL byte, overlong UTF-8 lead bytes and DEL among the bad ones).
SCHEMA_TEXTS = ["0.1", "-0.1", "0", "-0", "1e-30", "-1e-4940", "1e-4960", "65504", "448", "464",
                "16777217.0000000000001", "9007199254740993.0000001",
                "3.4028235677973366e38", "1e39", "-1e39", "-1000", "1e4950",
                "1.18973149535723176506e4932", "1e5000", "1x", "-", "1\x002", "\xc1\xb1",
                "1\x7f"]
SCHEMA_C_TEXTS = ["inf", "-inf", "nan", "-nan(x1)", "0x1.8p3", "0x1p-16500", "0x1p99999"]


def format_patterns(name):
    """Patterns of every class of the format, as hexadecimal: zeros, the
    smallest subnormal, the largest finite value, infinities and NaNs with a
    payload (for E4M3: its NaN and its top normal values)."""
    bits, exponent_bits, fraction_bits, explicit, _ = MODEL_FORMATS[name]
    sign = 1 << (bits - 1)
    top = ((1 << exponent_bits) - 1) << (fraction_bits + (1 if explicit else 0))
    integer = (1 << fraction_bits) if explicit else 0
    quiet = 1 << (fraction_bits - 1)
    words = [0, sign, 1, sign | 1, top - 1, sign | (top - 1), top | integer,
             sign | top | integer, top | integer | quiet | 1, sign | top | integer | 1,
             top | integer | (quiet - 1)]
    return ["0x%0*X" % (bits // 4, w) for w in words]


# The formats beyond the model's, as --format names them and as records name
# them, with their widths and whether they have a sign: the new named ones
# and shapes (IEEE, fn, fnuz, fs, unsigned, another bias, over 64 bits).
MORE_FORMATS = [("e4m3fnuz", "E4M3FNUZ", 8, True), ("e5m2fnuz", "E5M2FNUZ", 8, True),
                ("e2m3", "E2M3", 6, True), ("e3m2", "E3M2", 6, True), ("e2m1", "E2M1", 4, True),
                ("e8m0", "E8M0", 8, False), ("e3m4", "e3m4", 8, True),
                ("E5M0FN", "e5m0fn", 6, True), ("e6m20fnuz", "e6m20fnuz", 27, True),
                ("e3m1fs", "e3m1fs", 5, True), ("e7m0fnu", "e7m0fnu", 7, False),
                ("e4m3b7", "e4m3b7", 8, True), ("e10m60fn", "e10m60fn", 71, True),
                ("e15m100", "e15m100", 116, True)]


def shape_patterns(bits, signed):
    """Patterns across a format's classes without knowing its encoding: the
    zeros, the smallest values, the top of the range and all ones."""
    sign = 1 << (bits - 1) if signed else 0
    ones = (1 << bits) - 1
    words = {0, sign, 1, sign | 1, ones >> 1, ones, ones - 1, (ones >> 1) - 1, ones >> 2}
    return ["0x%0*X" % ((bits + 3) // 4, w) for w in sorted(words)]


# The extended format's invalid encodings: pseudo-infinity, pseudo-NaN,
# unnormal, pseudo-denormal.
INVALID_EXTENDED = ["0x7FFF0000000000000000", "0x7FFF0000000000000001", "0x3FFF0000000000000000",
                    "0x00008000000000000000", "0xFFFF4000000000000000"]
# Patterns decoded with every format and with none: bad characters, widths of
# no format, and a single pattern in upper-case 0X and lower-case digits.
PATTERN_TEXTS = ["0b1", "0x3F80_0000", "0x123", "0x12", "0101", "0x", "0x3DCCCCCG", "0X3f800000"]


def schema_validator():
    """A validator of the draft the schema declares, made once."""
    with open(SCHEMA) as file:
        schema = json.load(file)
    return jsonschema.validators.validator_for(schema)(schema)


def check_schema_names():
    """The schema's format names, failure kinds and flags are the engine's."""
    with open(SCHEMA) as file:
        schema = json.load(file)
    engine = json.loads(subprocess.run([ENGINE_NAMES], capture_output=True, check=True).stdout)
    definitions = schema["definitions"]
    check(definitions["namedFormat"]["enum"] == engine["formats"],
          "the schema's named formats are the engine's: %s" % engine["formats"])
    kinds = [k for kind in definitions["failure"]["anyOf"] if "properties" in kind
             for k in kind["properties"]["kind"]["enum"]]
    check(sorted(kinds) == sorted(engine["failures"] + ["bad pattern"]),
          "the schema's failure kinds are the engine's and bad pattern: %s" % kinds)
    flags = engine["flags"]
    ordered = [[f for i, f in enumerate(flags) if n >> i & 1] for n in range(1 << len(flags))]
    check(sorted(definitions["flagList"]["enum"]) == sorted(ordered),
          "the schema's flag lists are the engine's flags, each once, in its order")
    return engine


def check_schema_of_every_record():
    """Every record of a run over every format, direction, path and field, of
    texts and patterns, successes and failures, validates against the
    installed schema; and the run does give every field and failure kind."""
    validator = schema_validator()
    every_field = all_fields()
    fields = ["--fields", ",".join(every_field)]
    records = []
    lines = "\n".join(SCHEMA_TEXTS).encode("latin-1") + b"\n"
    for name in MODEL_FORMATS:
        for direction in ("nearest", "zero", "down", "up"):
            for path in ("x87", "direct"):
                for syntax, texts in (("window", lines),
                                      ("c", "\n".join(SCHEMA_C_TEXTS).encode())):
                    _, out, _ = run(["--json", "--format", name, "--rounding", direction,
                                     "--path", path, "--syntax", syntax] + fields, texts)
                    records += json_lines(out)
        patterns = format_patterns(name) + (INVALID_EXTENDED if name == "extended" else [])
        _, out, _ = run(["--json", "--decode", "--format", name] + fields,
                        "\n".join(patterns + PATTERN_TEXTS).encode())
        records += json_lines(out)
    for given, _, bits, signed in MORE_FORMATS:
        for direction in ("nearest", "zero", "down", "up"):
            for path in ("x87", "direct"):
                for syntax, texts in (("window", lines),
                                      ("c", "\n".join(SCHEMA_C_TEXTS).encode())):
                    _, out, _ = run(["--json", "--format", given, "--rounding", direction,
                                     "--path", path, "--syntax", syntax] + fields, texts)
                    records += json_lines(out)
        _, out, _ = run(["--json", "--decode", "--format", given] + fields,
                        "\n".join(shape_patterns(bits, signed) + PATTERN_TEXTS).encode())
        records += json_lines(out)
    for order in ("big", "little"):
        _, out, _ = run(["--json", "--decode", "--byte-order", order] + fields,
                        "\n".join(PATTERN_TEXTS + ["0x0000803F", "0x803F0", "1" * 32]).encode())
        records += json_lines(out)
    invalid = [(r.get("input"), r.get("format"), e.json_path, e.message)
               for r in records for e in validator.iter_errors(r)]
    check(not invalid, "every record of every format, direction and field (%d) validates "
          "against the schema: %d do not, %s" % (len(records), len(invalid), invalid[:3]))
    # The schema stays strict: records that the tool never writes fail.
    good = next(r for r in records if r["ok"] and r["format"] == "single" and r["input"] == "0.1")
    bad = next(r for r in records if not r["ok"] and r["failure"]["kind"] == "not a number")
    refused = [
        ("a single pattern of 7 digits", dict(good, hex="0x3DCCCCC")),
        ("a single's neighbour of 16 digits", dict(good, up="0x3FB999999999999A")),
        ("a value with an exponent", dict(good, value="1e-1")),
        ("ulps that are no number", dict(good, ulps="-0.2x")),
        ("a hexfloat in upper case", dict(good, hexfloat="0x1.99999AP-4")),
        ("an unknown format", dict(good, format="quarter")),
        ("a shape of a wrong width", dict(good, format="e8m22")),
        ("an unknown key", dict(good, width=32)),
        ("a single's bits of 31 digits", dict(good, bits=good["bits"][1:])),
        ("a direct rounding of another width",
         dict(good, direct=dict(hex="0x3FB999999999999A", value="0.1", overflow=False))),
        ("a shape's pattern of another width than its bits",
         dict(good, format="e3m4", bits="00111000", sign="0", exponent="011", coefficient="1000",
              hex="0x038", down=None, up=None, canonical=None, direct=None)),
        ("a shape's exponent of another width than its name", dict(good, format="e7m23")),
        ("a shape's coefficient of another width than its name",
         dict(good, format="e8m13fn", bits=good["bits"][:22], hex="0x0F3333", down=None,
              up=None, canonical=None, direct=None, coefficient="1" * 12)),
        ("a sign bit of an unsigned shape", dict(good, format="e8m23fnu")),
        ("an E2M1 pattern of 2 digits", dict(good, format="E2M1", hex="0x07", bits="0111",
                                              exponent="11", coefficient="1", down=None,
                                              up=None, canonical=None, direct=None)),
        ("a sign bit of E8M0", dict(good, format="E8M0", bits="01111111", sign="0",
                                    exponent="01111111", coefficient="", hex="0x7F",
                                    down=None, up=None, canonical=None, direct=None)),
        ("a success with a failure", dict(good, failure=bad["failure"])),
        ("a failure with a pattern", dict(bad, hex="0x3DCCCCCD")),
        ("not a number without its position",
         dict(bad, failure=dict(bad["failure"], position=None))),
        ("no format for a text", dict(bad, format=None)),
        ("flags out of order",
         dict(good, flags={"extended": ["inexact", "underflow"], "format": [], "direct": []})),
        ("a flag of no name", dict(good, flags={"extended": ["denormal"], "format": [],
                                                "direct": []})),
        ("flags without the direct rounding's", dict(good, flags={"extended": [], "format": []})),
        ("flags of a text that is not a number",
         dict(bad, flags={"extended": [], "format": [], "direct": []})),
    ]
    accepted = [what for what, record in refused if validator.is_valid(record)]
    check(validator.is_valid(good) and validator.is_valid(bad) and not accepted,
          "the schema refuses records the tool never writes: %s" % accepted)
    unseen = [f for f in every_field + ["input_bytes"]
              if not any(r.get(f) is not None for r in records)]
    kinds = {r["failure"]["kind"] for r in records if not r["ok"]}
    formats = {r.get("format") for r in records}
    named = {f[1] for f in MORE_FORMATS}
    check(not unseen and len(kinds) == 5 and formats == set(MODEL_FORMATS) | named | {None}
          and set(ENGINE["formats"]) <= formats,
          "the schema run gives every field (%s unseen), failure kind (%s) and format (%s), "
          "and patterns of no known format" % (unseen, sorted(kinds), sorted(map(str, formats))))


# Extended patterns the x87 never writes, decoded: (pattern, class, value or
# None where long, canonical, shortest, down, up); None where there is none.
X87_NEVER_WRITES = [
    ("0x3FFF0000000000000000", "unnormal (invalid)", "0", "0x00000000000000000000", "0",
     "0x80000000000000000001", "0x00000000000000000001"),
    ("0xBFFF0000000000000000", "unnormal (invalid)", "-0", "0x80000000000000000000", "-0",
     "0x80000000000000000001", "0x00000000000000000001"),
    ("0x00010000000000000000", "unnormal (invalid)", "0", "0x00000000000000000000", "0",
     "0x80000000000000000001", "0x00000000000000000001"),
    ("0x3FFF4000000000000000", "unnormal (invalid)", "0.5", "0x3FFE8000000000000000", "0.5",
     "0x3FFDFFFFFFFFFFFFFFFF", "0x3FFE8000000000000001"),
    ("0x3FFF0000000000000001", "unnormal (invalid)",
     "0.000000000000000000108420217248550443400745280086994171142578125",
     "0x3FC08000000000000000", "1.084202172485504434e-19", "0x3FBFFFFFFFFFFFFFFFFF",
     "0x3FC08000000000000001"),
    ("0x7FFE7FFFFFFFFFFFFFFF", "unnormal (invalid)", None, "0x7FFDFFFFFFFFFFFFFFFE",
     "5.9486574767861588248e4931", "0x7FFDFFFFFFFFFFFFFFFD", "0x7FFDFFFFFFFFFFFFFFFF"),
    ("0x00014000000000000000", "unnormal (invalid)", None, "0x00004000000000000000",
     "1.681051571556046753e-4932", "0x00003FFFFFFFFFFFFFFF", "0x00004000000000000001"),
    ("0x80008000000000000000", "pseudo-denormal", None, "0x80018000000000000000",
     "-3.3621031431120935063e-4932", "0x80018000000000000001", "0x80007FFFFFFFFFFFFFFF"),
    ("0x7FFF0000000000000000", "pseudo-infinity (invalid)", "nan", None, None, None, None),
    ("0x7FFF4000000000000001", "pseudo-NaN (invalid)", "nan", None, None, None, None),
]


def check_patterns_the_x87_never_writes():
    keys = ["class", "value", "canonical", "shortest", "down", "up"]
    patterns = [row[0] for row in X87_NEVER_WRITES]
    status, out, _ = run(["--json", "--decode", "--fields", ",".join(keys + ["hexfloat"])]
                         + patterns)
    records = json_lines(out)
    check(status == 0 and len(records) == len(patterns), "the x87's invalid patterns decode")
    for row, record in zip(X87_NEVER_WRITES, records):
        wrong = [(key, record[key], expected) for key, expected in zip(keys, row[1:])
                 if (expected is not None or key != "value") and record[key] != expected]
        check(not wrong and (record["hexfloat"] is None) == (row[3] is None),
              "%s: class, value, canonical, shortest and neighbours %s" % (row[0], wrong))
    # The value's own pattern has the same value, the shortest text reads back
    # as it, and the neighbours are below and above it. The values near the
    # ends of the range have more digits than Python reads by default.
    if hasattr(sys, "set_int_max_str_digits"):
        sys.set_int_max_str_digits(0)
    valued = [(row, record) for row, record in zip(X87_NEVER_WRITES, records) if row[3]]
    status, out, _ = run(["--json", "--extended", "--fields", "hex"]
                         + [row[4] for row, _ in valued])
    read_back = [r["hex"] for r in json_lines(out)]
    status, out, _ = run(["--json", "--decode", "--fields", "value"]
                         + [p for row, _ in valued for p in (row[3], row[5], row[6])])
    values = [Fraction(r["value"]) for r in json_lines(out)]
    for i, (row, record) in enumerate(valued):
        same, down, up = values[3 * i:3 * i + 3]
        check(Fraction(record["value"]) == same and read_back[i] == row[3]
              and down < same < up,
              "%s: the shortest text %s reads back as %s, between its neighbours"
              % (row[0], row[4], row[3]))


# The shortest text: positional while no longer than to_chars' scientific
# form (1e+04), on both sides of the border; an exact tie takes the even
# last digit, a 5 with more digits after it rounds up.
SHORTEST_TEXTS = [
    ("--single", ["10000", "100000", "0.001", "0.0001", "12300000", "123000000", "-10000"],
     ["10000", "1e5", "0.001", "1e-4", "12300000", "1.23e8", "-10000"]),
    ("--double", ["0.000123", "0.0000123"], ["0.000123", "1.23e-5"]),
    ("--e5m2", ["1.25", "1.75", "-1.75", "24576", "0.625"], ["1.2", "1.8", "-1.8", "25000", "0.6"]),
    ("--single", ["2097152.25", "2097152.75"], ["2097152.2", "2097152.8"]),
]


def check_shortest_texts():
    for flag, texts, expected in SHORTEST_TEXTS:
        status, out, _ = run(["--fields", "shortest", flag] + texts)
        check(status == 0 and out.split("\n")[:-1] == expected,
              "%s shortest texts %s: %r" % (flag, texts, out))


def check_schema():
    validator = schema_validator()
    invalid = [(r, e.message) for r in json_records for e in validator.iter_errors(r)]
    check(len(json_records) > 1000 and not invalid,
          "every JSON record of this run (%d) validates against the schema %s"
          % (len(json_records), invalid[:2]))


ENGINE = check_schema_names()
check_conversions()
check_text_output()
check_blank_lines_and_tabs()
check_fields()
check_flags()
check_overflow_option()
check_wide_shapes_keep_their_sign()
check_every_format_and_direction()
check_decode_width()
check_bad_pattern_formats()
check_decode_stream_goes_on()
check_input_output_failures()
check_failures()
check_beyond_extended_in_binary128()
check_usage()
check_exponent_words()
check_filter()
check_escaping()
check_large_and_hostile_input()
check_schema_of_every_record()
check_patterns_the_x87_never_writes()
check_shortest_texts()
check_schema()
print("%d failure(s)" % len(failures))
sys.exit(1 if failures else 0)
