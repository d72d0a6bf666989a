#!/usr/bin/python3
"""Starts a Windows program under wine, and tells a program that wine did not
start from one that ran and failed.

Usage: wine_start.py WINE PROGRAM.exe [ARGUMENT...]

The program's standard output, standard error and exit status are its own.
Wine's own lines on standard error (its debug channels, "wine: ..." and the
like) are not: they are taken out, and shown where the program exited with a
failure status or did not start, in lines that begin with "wine-start: ", as
is everything this says. Wine's errors are on for every start (WINEDEBUG=-all,err+all where the
environment sets nothing else or turns every channel off).

A program did not start when it gave nothing of its own on standard output or
standard error and exited with a failure status: every program run here
writes something when it runs (a GoogleTest program its header first, the
command-line tool its records or its reason for failing). Such a program is
started once more, with more of wine's channels on, and this says so. A
program that did not start twice gives the status DID_NOT_START. A program
that ran is never started again, whatever its result.

Where FPE_WINE_STARTS names a file, each program that did not start at the
first try is told there too, for the summary of a whole run.
"""
import ctypes
import os
import re
import signal
import subprocess
import sys

# The status of a program that did not start, twice: no status a program
# here gives, and none of wine's own.
DID_NOT_START = 125

# Wine's errors, for every start: a program that fails to load says why.
FIRST_DEBUG = "-all,err+all"

# Wine's channels for the second start: errors and warnings of every channel,
# and each module as it is loaded (how far the start came).
SECOND_DEBUG = "err+all,warn+all,fixme-all,+loaddll"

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


def did_not_start(status, stdout, own_stderr):
    """True when the program gave nothing of its own and failed: wine did not
    start it. A program that printed anything, or exited with 0, ran."""
    return status != 0 and not stdout and not own_stderr


def first_debug():
    """The WINEDEBUG of a first start: the caller's, with errors on."""
    debug = os.environ.get("WINEDEBUG", "")
    return FIRST_DEBUG if debug in ("", "-all") else debug


def end_with_this_process():
    """In the child: the kernel kills it when this process ends. ctest ends a
    test that runs past its time by killing this process; the program under
    wine must not live on with ctest's pipes."""
    PR_SET_PDEATHSIG = 1
    ctypes.CDLL(None, use_errno=True).prctl(PR_SET_PDEATHSIG, signal.SIGKILL)


def start(command, debug):
    """The status, standard output, own standard error and wine's lines."""
    result = subprocess.run(command, stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                            env=dict(os.environ, WINEDEBUG=debug), check=False,
                            preexec_fn=end_with_this_process)
    return (result.returncode, result.stdout) + split_wine_lines(result.stderr)


def note(text):
    sys.stderr.buffer.write(b"".join(b"wine-start: " + line.encode() + b"\n"
                                     for line in text.splitlines()))
    sys.stderr.flush()


def wine_said(wine_lines):
    if not wine_lines:
        return "wine said nothing"
    return "wine said:\n" + "".join("  " + line + "\n" for line in
                                    wine_lines.decode(errors="replace").splitlines())


def not_started(command, status, wine_lines):
    return "%s did not start (exit status %d, nothing of its own on standard output or " \
           "standard error); %s" % (" ".join(command[1:]), status, wine_said(wine_lines))


def record(text):
    """Adds to FPE_WINE_STARTS, for the summary of a run."""
    path = os.environ.get("FPE_WINE_STARTS")
    if path:
        with open(path, "a", encoding="utf-8") as log:
            log.write(text.rstrip("\n") + "\n")


def main(command):
    status, stdout, stderr, wine_lines = start(command, first_debug())
    if did_not_start(status, stdout, stderr):
        first = not_started(command, status, wine_lines)
        note(first)
        note("starting it once more, with WINEDEBUG=" + SECOND_DEBUG)
        status, stdout, stderr, wine_lines = start(command, SECOND_DEBUG)
        if did_not_start(status, stdout, stderr):
            second = not_started(command, status, wine_lines)
            note(second)
            record("did not start twice: " + first.rstrip("\n") + "\nthen: " + second)
            return DID_NOT_START
        note("started at the second try")
        record("started at the second try: " + first)
        # Its warnings and modules told how far a start came; this one ran.
        wine_lines = b""
    sys.stdout.buffer.write(stdout)
    sys.stdout.flush()
    sys.stderr.buffer.write(stderr)
    sys.stderr.flush()
    if status != 0 and wine_lines:
        note("%s ran and exited with status %d; %s" % (" ".join(command[1:]), status,
                                                       wine_said(wine_lines)))
    return status


if __name__ == "__main__":
    if len(sys.argv) < 3:
        sys.exit("usage: wine_start.py WINE PROGRAM.exe [ARGUMENT...]")
    sys.exit(main(sys.argv[1:]))
