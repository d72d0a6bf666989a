"""wine_start.py: which runs are programs that wine did not start, and what it
does with each, against a stand-in for wine that plays given outcomes."""
import os
import sys

import pytest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import wine_start  # noqa: E402

NOT_FOUND = b'wine: failed to open "C:\\\\missing.exe": c0000135\n'
GTEST_HEADER = b"Running main() from gtest_main.cc\n[==========] Running 1 test from 1 test suite.\n"


@pytest.mark.parametrize("status, stdout, stderr, expected", [
    # Nothing at all and a failure status: the empty start this tells.
    (1, b"", b"", True),
    # Wine's loader could not open the program (its status is that of
    # STATUS_DLL_NOT_FOUND, 0xc0000135).
    (53, b"", NOT_FOUND, True),
    (53, b"", b"0024:err:module:import_dll Library msvcrt.dll not found\n", True),
    (66, b"", b"err:module:LdrInitializeThunk Main exe initialization failed\n", True),
    # A GoogleTest program that printed its header ran, whatever its status.
    (1, GTEST_HEADER, b"", False),
    # The command-line tool's own reason for failing.
    (1, b"", b"floatformats: argument 1: not a number\n", False),
    # A program that crashed before it wrote anything ran: wine's line says
    # so, and the debugger's dump is on standard output.
    (5, b"Unhandled exception: page fault on write access to 0x00000000\n",
     b"wine: Unhandled page fault on write access to 0000000000000000 at address "
     b"000000014000159D (thread 0024), starting debugger...\n", False),
    # A program may print nothing and succeed.
    (0, b"", b"", False),
    (0, b"", NOT_FOUND, False),
])
def test_did_not_start(status, stdout, stderr, expected):
    own, _ = wine_start.split_wine_lines(stderr)
    assert wine_start.did_not_start(status, stdout, own) is expected


def test_wine_lines_are_taken_out_of_the_programs_own():
    stderr = (b"0104:warn:file:NtCreateFile L\"kernel32.dll\" not found (c0000034)\n"
              b"floatformats: line 2: not a number\n"
              b"0104:trace:loaddll:build_module Loaded L\"C:\\\\windows\\\\system32\\\\kernel32.dll\"\n"
              b"wineserver: a wineserver is already running\n")
    own, wine = wine_start.split_wine_lines(stderr)
    assert own == b"floatformats: line 2: not a number\n"
    assert wine.count(b"\n") == 3


FAKE_WINE = r'''
import os, sys
# Plays one outcome per start, in order: status, standard output, standard error.
count_file = os.environ["FAKE_WINE_COUNT"]
count = int(open(count_file).read()) if os.path.exists(count_file) else 0
open(count_file, "w").write(str(count + 1))
with open(os.environ["FAKE_WINE_DEBUG"], "a") as log:
    log.write(os.environ.get("WINEDEBUG", "") + "\n")
status, out, err = eval(os.environ["FAKE_WINE_PLAN"])[count]
sys.stdout.buffer.write(out)
sys.stderr.buffer.write(err)
sys.exit(status)
'''

SILENT = (53, b"", b"")
LOUD_NOT_STARTED = (53, b"", NOT_FOUND)
PASSED = (0, GTEST_HEADER + b"[  PASSED  ] 1 test.\n", b"")
FAILED = (1, GTEST_HEADER + b"[  FAILED  ] 1 test.\n", b"")
PASSED_WITH_WINE_LINES = (0, b"ok\n", b"0104:trace:loaddll:build_module Loaded\nown\n")
FAILED_WITH_WINE_LINES = (3, b"", b"floatformats: standard output: write failed\n"
                                  b"0104:err:file:NtWriteFile broken pipe\n")


@pytest.mark.parametrize("plan, status, starts, stdout, stderr, note, logged", [
    # Started, passed or failed: started once, its result its own.
    ([PASSED], 0, 1, PASSED[1], b"", None, None),
    ([FAILED], 1, 1, FAILED[1], b"", None, None),
    # Wine's lines are shown apart from the program's own, not passed as its.
    ([FAILED_WITH_WINE_LINES], 3, 1, b"", b"floatformats: standard output: write failed\n",
     b"NtWriteFile broken pipe", None),
    # Not started, then started: the second start's result, said as such,
    # with wine's lines of the second start kept apart from its own.
    ([SILENT, PASSED], 0, 2, PASSED[1], b"", b"started at the second try",
     "started at the second try: "),
    ([LOUD_NOT_STARTED, FAILED], 1, 2, FAILED[1], b"", b"c0000135",
     "started at the second try: "),
    ([SILENT, PASSED_WITH_WINE_LINES], 0, 2, b"ok\n", b"own\n", b"started at the second try",
     "started at the second try: "),
    # Not started twice: a status of its own, and wine's words in the note.
    ([SILENT, LOUD_NOT_STARTED], wine_start.DID_NOT_START, 2, b"", b"", b"wine said:",
     "did not start twice: "),
])
def test_starts(tmp_path, monkeypatch, capfdbinary, plan, status, starts, stdout, stderr, note,
                logged):
    fake = tmp_path / "fake_wine.py"
    fake.write_text(FAKE_WINE)
    monkeypatch.setenv("FAKE_WINE_COUNT", str(tmp_path / "count"))
    monkeypatch.setenv("FAKE_WINE_DEBUG", str(tmp_path / "debug"))
    monkeypatch.setenv("FAKE_WINE_PLAN", repr(plan))
    monkeypatch.setenv("FPE_WINE_STARTS", str(tmp_path / "starts"))
    monkeypatch.setenv("WINEDEBUG", "-all")

    assert wine_start.main([sys.executable, str(fake), "test.exe"]) == status

    assert int((tmp_path / "count").read_text()) == starts
    debug = (tmp_path / "debug").read_text().splitlines()
    assert debug == [wine_start.FIRST_DEBUG, wine_start.SECOND_DEBUG][:starts]
    out, err = capfdbinary.readouterr()
    lines = err.splitlines(keepends=True)
    notes = b"".join(line for line in lines if line.startswith(b"wine-start: "))
    assert out == stdout
    assert b"".join(line for line in lines if not line.startswith(b"wine-start: ")) == stderr
    if note is None:
        assert not notes
    else:
        assert note in notes
    if logged is None:
        assert not (tmp_path / "starts").exists()
    else:
        assert (tmp_path / "starts").read_text().startswith(logged)
