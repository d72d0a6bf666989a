#!/usr/bin/python3
"""Runs the floatformats program as a user and a shell pipeline do: with
arguments, as a filter on standard input, with bad and hostile input. Checks
what it prints, the JSON (parsed back), what goes to standard error, and the
exit status.

Usage: check_cli.py [EMULATOR...] PATH-TO-floatformats

A cross-built program runs under its emulator (wine, node), named first.
"""
import json
import os
import random
import subprocess
import sys
import tempfile

PROGRAM = sys.argv[1:]  # the command that runs the program
failures = []


def check(condition, what):
    print(("ok   " if condition else "FAIL ") + what, flush=True)
    if not condition:
        failures.append(what)


def run(args, stdin=b""):
    result = subprocess.run(PROGRAM + args, input=stdin, capture_output=True, timeout=120)
    return result.returncode, result.stdout.decode("utf-8", "replace"), \
        result.stderr.decode("utf-8", "replace")


def json_lines(stdout):
    # Only "\n" ends a JSON line: str.splitlines() would also break at
    # U+2028 or U+0085, which JSON strings may hold as they are.
    return [json.loads(line) for line in stdout.split("\n") if line]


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
]


def check_conversions():
    for args, key, expected in CONVERSIONS:
        status, out, err = run(["--json"] + args)
        record = json_lines(out)[0]
        check(status == 0 and record["ok"] and record[key] == expected and err == "",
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
    (["--decode", "0x123"], "bad pattern", "argument 1", "8 hexadecimal digits"),
    (["--decode", "0x3DCCCCCG"], "bad pattern", "argument 1", "not a hexadecimal digit"),
    (["--decode", "0101"], "bad pattern", "argument 1", "32 characters"),
]


def check_failures():
    for args, kind, where, reason in FAILURES:
        status, out, err = run(["--json"] + args)
        records = json_lines(out)
        failed = [r for r in records if not r["ok"]]
        check(status == 1 and len(records) == len([a for a in args if not a.startswith("-")
                                                   and a not in ("little",)])
              and failed and failed[0]["error"]["kind"] == kind
              and reason in failed[0]["error"]["reason"]
              and where in err and reason in err,
              "%s fails: %s, %s" % (" ".join(args), kind, where))


USAGE_ERRORS = [
    ["--single", "--double", "1"],
    ["--bogus"],
    ["--decode", "--byte-order", "middle", "0x3DCCCCCD"],
    ["--byte-order", "little", "1"],
    ["--double", "--extended", "1"],
]


def check_usage():
    for args in USAGE_ERRORS:
        status, out, err = run(args)
        check(status == 2 and out == "" and "floatformats:" in err,
              "usage error, status 2: %s (got %d)" % (" ".join(args), status))
    status, out, _ = run(["--help"])
    check(status == 0 and "--decode" in out and "--byte-order" in out and "Exit status" in out,
          "--help describes the options and exit status")
    status, out, _ = run(["--version"])
    check(status == 0 and out.startswith("floatformats "), "--version: " + out.strip())


def check_filter():
    # A file of mixed lines: numbers, an empty line, a CRLF line, a NUL byte,
    # bytes that are not UTF-8, and a last line without a newline.
    lines = [b"0.1", b"", b"2.5\r", b"1\x002", b"\xff\xfe1", b"-3e2", b"1e309", b"7"]
    status, out, err = run(["--json", "--double"], b"\n".join(lines))
    records = json_lines(out)
    check(len(records) == len(lines), "one JSON object per line: %d" % len(records))
    check([r["line"] for r in records] == list(range(1, len(lines) + 1)), "lines are numbered")
    check([r["ok"] for r in records] == [True, False, True, False, False, True, False, True],
          "each line converts or fails on its own")
    check(records[2]["value"] == "2.5", "a CRLF line ending is not part of the text")
    check(records[3]["input"] == "1\u00002", "a NUL byte is kept in the JSON input")
    check(records[4]["input"] == "\ufffd\ufffd1", "bytes that are not UTF-8 become U+FFFD")
    check(status == 1, "a failed line gives status 1")
    check("line 2:" in err and "line 4:" in err and "\\x00" in err and "line 7:" in err
          and "line 1:" not in err, "standard error names the failed lines")

    status, out, _ = run(["--double"], b"0.1\n-2\n")
    check(status == 0 and out.count("input:") == 2 and "value:       -2\n" in out,
          "text output as a filter")

    # In a shell pipeline, between printf and grep.
    pipeline = subprocess.run(
        ["sh", "-c", "printf '0.1\\n2.5\\n1x\\n' | \"$@\" --double | grep '^hex:'", "sh"] + PROGRAM,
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


check_conversions()
check_text_output()
check_failures()
check_usage()
check_filter()
check_large_and_hostile_input()
print("%d failure(s)" % len(failures))
sys.exit(1 if failures else 0)
