#!/usr/bin/python3
"""Starts a Windows program under wine, and tells a program that wine did not
start from one that ran and failed.

Usage: wine_start.py WINE PROGRAM.exe [ARGUMENT...]

The program's standard output, standard error and exit status are its own.
A program that did not start is started once more, and this says so on
standard error, in lines that begin with "wine-start: ", with wine's own
messages of that start. A program that did not start twice gives the exit
status DID_NOT_START. A program that ran is never started again, whatever
its result.

A program did not start when it gave nothing at all of its own on standard
output or standard error and exited with a failure status: every program run
here writes something when it runs (a GoogleTest program its header first,
the command-line tool its records or its reason for failing). Wine's own
lines (its debug channels, "wine: ..." and the like) are not the program's.

Where FPE_WINE_STARTS names a file, each program that did not start at the
first try is told there too, for the summary of a whole run.
"""
import os
import re
import subprocess
import sys

# The status of a program that did not start, twice: no status a program
# here gives, and none of wine's own.
DID_NOT_START = 125

# Wine's channels for the second start: errors and warnings of every channel,
# and each module as it is loaded (how far the start came).
DIAGNOSTIC_DEBUG = "err+all,warn+all,fixme-all,+loaddll"

# Lines that wine, its loader or its server write, not the program: debug
# channels ("0024:err:module:..." with or without the process and thread
# numbers, or "err:module:..."), and wine's own messages.
WINE_LINE = re.compile(
    rb"^(?:[0-9a-f]{4,8}:){0,2}(?:err|warn|fixme|trace):|^(?:wine|wineserver|wine client error):")


def split_wine_lines(stderr):
    """The program's own standard error, and wine's lines taken out of it."""
    own, wine = [], []
    for line in stderr.splitlines(keepends=True):
        (wine if WINE_LINE.match(line) else own).append(line)
    return b"".join(own), b"".join(wine)


def did_not_start(status, stdout, stderr):
    """True when the program gave nothing of its own and failed: wine did not
    start it. A program that printed anything, or exited with 0, ran."""
    own_stderr, _ = split_wine_lines(stderr)
    return status != 0 and not stdout and not own_stderr


def start(command, debug=None):
    environment = dict(os.environ)
    if debug is not None:
        environment["WINEDEBUG"] = debug
    result = subprocess.run(command, stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                            env=environment, check=False)
    return result.returncode, result.stdout, result.stderr


def note(text):
    sys.stderr.buffer.write(b"wine-start: " + text.encode() + b"\n")


def describe(command, status, wine_lines):
    text = "%s did not start (exit status %d, nothing of its own on standard output or " \
           "standard error)" % (" ".join(command[1:]), status)
    if wine_lines:
        text += "; wine said:\n" + "\n".join(
            "wine-start:   " + line for line in wine_lines.decode(errors="replace").splitlines())
    else:
        text += "; wine said nothing"
    return text


def record(text):
    """Adds a line to FPE_WINE_STARTS, for the summary of a run."""
    path = os.environ.get("FPE_WINE_STARTS")
    if path:
        with open(path, "a", encoding="utf-8") as log:
            log.write(text + "\n")


def main(command):
    status, stdout, stderr = start(command)
    if did_not_start(status, stdout, stderr):
        first = describe(command, status, split_wine_lines(stderr)[1])
        note(first)
        note("starting it once more, with WINEDEBUG=" + DIAGNOSTIC_DEBUG)
        status, stdout, stderr = start(command, DIAGNOSTIC_DEBUG)
        stderr, wine_lines = split_wine_lines(stderr)
        if did_not_start(status, stdout, stderr):
            second = describe(command, status, wine_lines)
            note(second)
            record("did not start twice: " + first + "\n  then: " + second)
            return DID_NOT_START
        note("started at the second try")
        record("started at the second try: " + first)
    sys.stdout.buffer.write(stdout)
    sys.stdout.flush()
    sys.stderr.buffer.write(stderr)
    sys.stderr.flush()
    return status


if __name__ == "__main__":
    if len(sys.argv) < 3:
        sys.exit("usage: wine_start.py WINE PROGRAM.exe [ARGUMENT...]")
    sys.exit(main(sys.argv[1:]))
