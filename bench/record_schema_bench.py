#!/usr/bin/python3
"""Times checking floatformats --json records against the record's schema,
with Debian's python3-jsonschema, in the two usual ways: jsonschema.validate
(record, schema), which checks the schema itself on every call, and a
validator made once for the draft the schema declares. The records are a few
hundred of every named format and some shapes, successes and failures, with
every field. Prints the minimum over ROUNDS runs of each, a record, in wall
time and in processor time (which other work on a busy machine counts less
in).

Usage: record_schema_bench.py PATH-TO-floatformats PATH-TO-record.schema.json
"""
import json
import os
import subprocess
import sys
import time

import jsonschema

PROGRAM, SCHEMA = sys.argv[1], sys.argv[2]
ROUNDS = int(os.environ.get("ROUNDS", "5"))
FORMATS = ["half", "bfloat16", "single", "double", "extended", "binary128", "e5m2", "e4m3",
           "e4m3fnuz", "e5m2fnuz", "e2m3", "e3m2", "e2m1", "e8m0", "e3m4", "e6m20fnuz", "e7m0fnu",
           "e10m60fn", "e15m100", "e3m1fs"]
TEXTS = ["0.1", "-2.5", "1e-30", "65504", "1e39", "1x", "3.14159", "-0", "1e-4960", "1e5000",
         "0.3333", "7"]


def records():
    fields = subprocess.run([PROGRAM, "--fields", "none", "1"], capture_output=True,
                            text=True).stderr.split("the fields are ")[1].split("\n")[0]
    out = []
    for name in FORMATS:
        for extra in ([], ["--path", "direct", "--rounding", "up"]):
            result = subprocess.run([PROGRAM, "--json", "--format", name, "--fields",
                                     fields.replace(" ", "")] + extra,
                                    input="\n".join(TEXTS), capture_output=True, text=True)
            out += [json.loads(line) for line in result.stdout.split("\n") if line]
    result = subprocess.run([PROGRAM, "--json", "--decode"],
                            input="0x3F800000\n0x3FF0000000000000\n0x123\n0x3C00\n",
                            capture_output=True, text=True)
    return out + [json.loads(line) for line in result.stdout.split("\n") if line]


def per_record(check, batch):
    wall = processor = float("inf")
    for _ in range(ROUNDS):
        start, start_processor = time.perf_counter(), time.process_time()
        for record in batch:
            check(record)
        wall = min(wall, (time.perf_counter() - start) / len(batch))
        processor = min(processor, (time.process_time() - start_processor) / len(batch))
    return "%.3f ms a record (processor time %.3f ms)" % (wall * 1000, processor * 1000)


def main():
    with open(SCHEMA) as file:
        schema = json.load(file)
    batch = records()
    validator = jsonschema.validators.validator_for(schema)(schema)
    print("%d records, schema of %d bytes" % (len(batch), os.path.getsize(SCHEMA)))
    print("jsonschema.validate(record, schema):", per_record(
        lambda r: jsonschema.validate(r, schema), batch))
    print("a validator made once, .validate(record):", per_record(validator.validate, batch))


main()
