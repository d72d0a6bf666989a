#!/usr/bin/python3
"""Writes the width rules of formats given by their shape into
record.schema.json: a record of a format named eXmY... has X exponent bits, Y
coefficient bits, 1 + X + Y bits (X + Y without a sign, "fnu") and as many
hexadecimal digits as those bits take. The rules replace the line of
"shape-any" in the schema's $defs.

Usage: record_schema_shapes.py PATH-TO-record.schema.json
"""
import json
import sys

SUFFIX = "(fn|fnuz|fs)?(b[0-9]+)?"  # signed encodings, and another bias
UNSIGNED = "fnu(b[0-9]+)?"          # no sign and no zero
NAME = "^e([2-9]|1[0-5])m([0-9]|[1-9][0-9]|10[0-9]|11[0-2])(fn|fnuz|fs|fnu)?(b[0-9]+)?$"


def width(bits):
    hex_digits = "^0x.{%d}$" % ((bits + 3) // 4)
    return {"bits": {"pattern": "^.{%d}$" % bits}, "hex": {"pattern": hex_digits},
            "down": {"pattern": hex_digits}, "up": {"pattern": hex_digits},
            "canonical": {"pattern": hex_digits},
            "direct": {"properties": {"hex": {"pattern": hex_digits}}}}


def rules():
    out = []
    for e in range(2, 16):
        out.append({"if": {"properties": {"format": {"pattern": "^e%dm" % e}}},
                    "then": {"properties": {"exponent": {"pattern": "^.{%d}$" % e}}}})
    for m in range(0, 113):
        out.append({"if": {"properties": {"format": {"pattern": "^e[0-9]+m%d([a-z][a-z0-9]*)?$" % m}}},
                    "then": {"properties": {"coefficient": {"pattern": "^.{%d}$" % m}}}})
    out.append({"if": {"properties": {"format": {"pattern": UNSIGNED + "$"}}},
                "then": {"properties": {"sign": {"type": "null"}}}})
    for bits in range(3, 129):
        signed = ["%dm%d" % (e, bits - 1 - e) for e in range(2, 16) if 0 <= bits - 1 - e <= 112]
        unsigned = ["%dm%d" % (e, bits - e) for e in range(2, 16) if 0 <= bits - e <= 112]
        shapes = []
        if signed:
            shapes.append("^e(%s)%s$" % ("|".join(signed), SUFFIX))
        if unsigned:
            shapes.append("^e(%s)%s$" % ("|".join(unsigned), UNSIGNED))
        out.append({"if": {"properties": {"format": {"pattern": "|".join(shapes)}}},
                    "then": {"properties": width(bits)}})
    return out


def main():
    path = sys.argv[1]
    with open(path) as file:
        lines = file.read().split("\n")
    shape = {"description": "A format given by its shape (see --help): its widths follow from "
                            "its name.",
             "required": ["format"], "properties": {"format": {"type": "string", "pattern": NAME}},
             "allOf": rules()}
    at = next(i for i, line in enumerate(lines) if line.lstrip().startswith('"shape-any"'))
    lines[at] = '    "shape-any": ' + json.dumps(shape, separators=(",", ":"))
    with open(path, "w") as file:
        file.write("\n".join(lines))


main()
