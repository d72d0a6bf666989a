#!/usr/bin/python3
"""Runs the Win32 window's test under wine at a screen resolution.

Usage: run_at_dpi.py WINE DPI window_win32_test.exe

Wine reads its resolution from the registry when a program starts. With no
X display, wine-session.sh has set the null display driver; Arial and
Courier New are the metric-compatible Liberation fonts, as on Linux. Both
wine's reg and the test start through wine_start, which tells a program that
did not start from a test that failed.
"""
import os
import sys

sys.dont_write_bytecode = True  # nothing written beside the sources
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import wine_start  # noqa: E402


def main(wine, dpi, test):
    reg = os.path.join(os.path.dirname(os.path.abspath(test)), "window_test_%sdpi.reg" % dpi)
    with open(reg, "w", encoding="utf-8", newline="\r\n") as out:
        out.write("Windows Registry Editor Version 5.00\n\n"
                  "[HKEY_CURRENT_USER\\Control Panel\\Desktop]\n"
                  "\"LogPixels\"=dword:%08x\n\n"
                  "[HKEY_CURRENT_USER\\Software\\Wine\\Fonts\\Replacements]\n"
                  "\"Arial\"=\"Liberation Sans\"\n"
                  "\"Courier New\"=\"Liberation Mono\"\n" % int(dpi))
    status = wine_start.main([wine, "reg", "import", "Z:" + reg])
    if status != 0:
        print("run_at_dpi: could not set wine's registry from %s (status %d)" % (reg, status),
              file=sys.stderr)
        return status
    return wine_start.main([wine, test, "--dpi=" + dpi])


if __name__ == "__main__":
    if len(sys.argv) != 4:
        sys.exit("usage: run_at_dpi.py WINE DPI window_win32_test.exe")
    sys.exit(main(*sys.argv[1:]))
