#!/usr/bin/python3
"""Runs the floatformats program as a user and a shell pipeline do: with
arguments, as a filter on standard input, with bad and hostile input. Checks
what it prints, the JSON (parsed back), what goes to standard error, and the
exit status.

Every JSON record that a run prints is validated against the record's JSON
Schema at the end.

Usage: check_cli.py PATH-TO-floatformats PATH-TO-record.schema.json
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
    (["-.5"], "value", "-0.5"),
    (["\t-2.5\t "], "value", "-2.5"),
    (["--syntax", "c", "0x1.8p3"], "value", "12"),
    (["--syntax", "c", "-inf"], "class", "negative infinity"),
    (["--syntax", "c", "--double", "NaN"], "class", "quiet NaN"),
    (["--half", "1e-9"], "class", "zero"),
    (["--half", "--rounding", "up", "1e-9"], "hex", "0x0001"),
    (["--format", "e4m3", "448"], "hex", "0x7E"),
    (["--decode", " \t0x3F800000 "], "value", "1"),
    (["--decode", "0x3DCCCCCD"], "value", "0.100000001490116119384765625"),
    (["--decode", "--byte-order", "little", "0xCDCCCC3D"], "hex", "0x3DCCCCCD"),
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
        record = json_lines(out)[0]
        ok = status == 0 and record["ok"] and err == ""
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
    (["1e5000"], "exponent too large", "argument 1", "1e5000"),
    (["--syntax=c", "0x1p"], "not a number", "argument 1", "from character 4 on ('p')"),
]


def check_failures():
    for args, kind, where, reason in FAILURES:
        status, out, err = run(["--json"] + args)
        records = json_lines(out)
        failed = [r for r in records if not r["ok"]]
        check(status == 1 and len(records) == len([a for a in args if not a.startswith("-")
                                                   and a not in ("little",)])
              and failed and failed[0]["failure"]["kind"] == kind
              and (reason in failed[0]["failure"]["reason"] or reason in failed[0]["input"])
              and where in err and (reason in err),
              "%s fails: %s, %s" % (" ".join(args), kind, where))


USAGE_ERRORS = [
    ["--single", "--double", "1"],
    ["--bogus"],
    ["--decode", "--byte-order", "middle", "0x3DCCCCCD"],
    ["--byte-order", "little", "1"],
    ["--double", "--extended", "1"],
    ["--half", "--format", "single", "1"],
    ["--format", "quarter", "1"],
    ["--rounding", "sideways", "1"],
    ["--syntax", "fortran", "1"],
    ["--fields", "hex,colour", "1"],
    ["--fields", "", "1"],
    ["--decode", "--byte-order", "little", "0" * 32],
    ["--decode", "--rounding", "up", "0x3F800000"],
]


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
                                           "record.schema.json", "intermediate", "E4M3")),
          "--help describes the options, fields, records, errors and exit status")
    status, _, err = run(["--decode", "--byte-order", "little"], b"0x0000803F\n" + b"1" * 32 + b"\n")
    check(status == 2 and "line 2" in err, "a bit pattern on a line with --byte-order little")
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


def model_hex(text, name, direction):
    """The stored pattern of a decimal text, or "overflow"."""
    bits, exponent_bits, fraction_bits, explicit, largest = MODEL_FORMATS[name]
    bias = 2 ** (exponent_bits - 1) - 1
    x = Fraction(text)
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
               "3.4028235677973366e38", "123456789012345678901234567890"]


def check_every_format_and_direction():
    for name, flag in FLAGS.items():
        for direction in ("nearest", "zero", "down", "up"):
            status, out, _ = run(["--json", "--fields", "hex", flag, "--rounding", direction]
                                 + MODEL_TEXTS)
            got = [r["hex"] if r["ok"] else r["failure"]["kind"] for r in json_lines(out)]
            expected = [model_hex(t, name, direction) for t in MODEL_TEXTS]
            wrong = [(t, g, e) for t, g, e in zip(MODEL_TEXTS, got, expected) if g != e]
            check(len(got) == len(expected) and not wrong,
                  "%s, %s: every text as the exact model rounds it %s" % (name, direction,
                                                                          wrong[:3]))
        status, out, _ = run(["--fields", "format,bits", "--format", name.upper(), "1"])
        width = MODEL_FORMATS[name][0]
        check(status == 0 and ("format:      %s\n" % name) in out
              and len(out.split("bits:        ")[1].split("\n")[0]) == width,
              "--format %s names the format and gives %d bits" % (name.upper(), width))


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
    check("bfloat16, E5M2 and E4M3 must be named" in out, "--help says which width is whose")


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
    with open(SCHEMA) as file:
        schema = json.load(file)
    validator = jsonschema.Draft202012Validator(schema)
    invalid = [(r, e.message) for r in json_records for e in validator.iter_errors(r)]
    check(len(json_records) > 1000 and not invalid,
          "every JSON record of this run (%d) validates against the schema %s"
          % (len(json_records), invalid[:2]))


check_conversions()
check_text_output()
check_blank_lines_and_tabs()
check_fields()
check_every_format_and_direction()
check_decode_width()
check_input_output_failures()
check_failures()
check_usage()
check_filter()
check_large_and_hostile_input()
check_patterns_the_x87_never_writes()
check_shortest_texts()
check_schema()
print("%d failure(s)" % len(failures))
sys.exit(1 if failures else 0)
