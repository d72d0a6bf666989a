#!/usr/bin/python3
"""The window on X11 desktops at every common scale, and under a user's own
Qt scaling settings, each on an Xvfb of its own with Xft.dpi set by xrdb.

usage: scaling_check.py PROGRAM SCALING_TEST

For each desktop it runs SCALING_TEST (window_scaling_test: the scale, the
device size, sharp and unclipped text, popups measured) and the real PROGRAM,
whose window must have the device size of the scale and lie wholly on the
screen. The tooltip and menu measures of every desktop must match those at
96 dpi: popups keep their proportion to the window's text.
"""
import re
import subprocess
import sys
import time

from xvfb import Xvfb

PROGRAM, SCALING_TEST = sys.argv[1], sys.argv[2]
TITLE = "INTEL floating point formats"

# name, screen, Xft.dpi, the user's environment, the scale the window takes
DESKTOPS = [
    ("96 dpi", "1920x1080", 96, {}, 1.0),
    ("120 dpi", "1920x1080", 120, {}, 1.25),
    ("144 dpi", "1920x1080", 144, {}, 1.5),
    ("192 dpi, 2560x1600", "2560x1600", 192, {}, 2.0),
    ("192 dpi, 3840x2160", "3840x2160", 192, {}, 2.0),
    ("96 dpi, 1280x800", "1280x800", 96, {}, 1.0),
    ("96 dpi, 1366x768", "1366x768", 96, {}, 1.0),
    ("user: QT_ENABLE_HIGHDPI_SCALING=0 at 192 dpi", "2560x1600", 192,
     {"QT_ENABLE_HIGHDPI_SCALING": "0"}, 1.0),
    ("user: QT_ENABLE_HIGHDPI_SCALING=1 at 144 dpi", "1920x1080", 144,
     {"QT_ENABLE_HIGHDPI_SCALING": "1"}, 1.5),
    ("user: QT_SCALE_FACTOR=2 at 192 dpi", "3840x2160", 192, {"QT_SCALE_FACTOR": "2"}, 4.0),
    ("user: QT_SCALE_FACTOR=2 at 96 dpi", "1920x1080", 96, {"QT_SCALE_FACTOR": "2"}, 2.0),
    ("user: rounding policy Round at 144 dpi", "1920x1080", 144,
     {"QT_SCALE_FACTOR_ROUNDING_POLICY": "Round"}, 2.0),
    ("user: QT_SCREEN_SCALE_FACTORS=1.5 at 96 dpi", "1920x1080", 96,
     {"QT_SCREEN_SCALE_FACTORS": "1.5"}, 1.5),
]

# Popup sizes in device pixels round to whole pixels at every scale.
PROPORTION_TOLERANCE = 0.04

failures = []


def check(condition, what):
    print(("ok   " if condition else "FAIL ") + what, flush=True)
    if not condition:
        failures.append(what)


def xwininfo(display, *args):
    out = subprocess.run(["xwininfo", "-display", display, *args],
                         capture_output=True, text=True).stdout
    field = lambda name: int(re.search(name + r":\s+(-?\d+)", out).group(1))
    return (field("Absolute upper-left X"), field("Absolute upper-left Y"),
            field("Width"), field("Height"))


def program_window(server, env, scale):
    """The real program's window: its device size, and on the screen."""
    program = subprocess.Popen([PROGRAM], env=server.environment(env),
                               stderr=subprocess.DEVNULL)
    try:
        geometry = None
        end = time.monotonic() + 20
        while time.monotonic() < end and geometry is None:
            try:
                geometry = xwininfo(server.display, "-name", TITLE)
            except AttributeError:  # not mapped yet
                time.sleep(0.1)
        if geometry is None:
            return "no window"
        x, y, width, height = geometry
        _, _, screen_width, screen_height = xwininfo(server.display, "-root")
        problems = []
        if abs(width - 901 * scale) > 1 or abs(height - 390 * scale) > 1:
            problems.append("size")
        if x < 0 or y < 0 or x + width > screen_width or y + height > screen_height:
            problems.append("off the screen")
        return "%s: %d x %d at %d, %d on %d x %d" % (
            ", ".join(problems) or "ok", width, height, x, y, screen_width, screen_height)
    finally:
        program.terminate()
        program.wait(timeout=10)


def main():
    baseline = None
    for name, screen, dpi, env, scale in DESKTOPS:
        print("--- %s (%s, Xft.dpi %d): scale %g" % (name, screen, dpi, scale), flush=True)
        with Xvfb(screen, dpi) as server:
            result = subprocess.run(
                [SCALING_TEST], env=server.environment(dict(env, FPE_EXPECTED_SCALE=str(scale))),
                capture_output=True, text=True)
            out = result.stdout + result.stderr
            for line in out.splitlines():
                if line.startswith(("FAIL", "QINFO", "   ")):
                    print("     " + line)
            check(result.returncode == 0, "%s: window_scaling_test" % name)
            measures = dict((m.group(1), float(m.group(2)))
                            for m in re.finditer(r"MEASURE (\w+)=([\d.]+)", out))
            if baseline is None:
                baseline = measures
            for key, value in sorted(measures.items()):
                expected = baseline.get(key)
                check(expected is not None and
                      abs(value / expected - 1) <= PROPORTION_TOLERANCE,
                      "%s: %s to window %.4f, at 96 dpi %.4f" % (name, key, value, expected or 0))
            check(len(measures) == 2, "%s: both popups measured" % name)
            report = program_window(server, env, scale)
            check(report.startswith("ok"), "%s: the program's window %s" % (name, report))


if __name__ == "__main__":
    main()
    print("%d failed" % len(failures))
    sys.exit(1 if failures else 0)
