#!/usr/bin/python3
"""Reads the running window through the AT-SPI bus, as a screen reader does.

Run inside a private D-Bus session (dbus-run-session). It starts its own Xvfb
and the program given as the first argument, then checks the accessible tree:
every control with its role and name, the visible texts, the result after GO
and after a format error, the announcement of a changed result, and an
assistive Toggle that switches the format labels. Last, the window's WM_CLASS.

Nothing here waits a fixed time. Every check after an action waits for the
state or the event it expects, until one deadline for the whole run; on a
loaded machine a step may take seconds, and only a missing result fails.
"""
import os
import subprocess
import sys
import time

import pyatspi
from gi.repository import GLib

from xvfb import Xvfb

PROGRAM = sys.argv[1]
# Below the test's own timeout (CTest gives it 120 s).
DEADLINE = time.monotonic() + 90
failures = []


def check(condition, what):
    print(("ok   " if condition else "FAIL ") + what, flush=True)
    if not condition:
        failures.append(what)


def pump(seconds):
    """Lets the bus deliver events and the program answer for a while."""
    context = GLib.MainContext.default()
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        while context.iteration(False):
            pass
        time.sleep(0.01)


def wait_for(predicate):
    """The predicate's first true value, or None once the run's deadline passed."""
    while True:
        try:
            value = predicate()
            if value:
                return value
        except Exception:  # the tree is still being built
            pass
        if time.monotonic() > DEADLINE:
            return None
        pump(0.05)


def find_app(name):
    desktop = pyatspi.Registry.getDesktop(0)
    for app in desktop:
        if app is not None and app.name == name:
            return app
    return None


# What a screen reader hears: (event type, source description, source name).
announced = []


def on_event(event):
    announced.append((event.type, event.source.description, event.source.name))


def main():
    with Xvfb("1280x800") as xvfb:
        env = xvfb.environment({"QT_LINUX_ACCESSIBILITY_ALWAYS_ON": "1"})
        program = subprocess.Popen([PROGRAM], env=env)
        try:
            run_checks()
            check_wm_class(xvfb.display)
        finally:
            program.terminate()
            try:
                program.wait(timeout=30)
            except subprocess.TimeoutExpired:
                program.kill()
                program.wait()


def check_wm_class(display):
    """X11 desktops match the window to its desktop entry by WM_CLASS."""
    result = subprocess.run(
        ["xprop", "-display", display, "-name", "INTEL floating point formats", "WM_CLASS"],
        capture_output=True, text=True)
    check('"org.floatformats.viewer", "Project1"' in result.stdout,
          "WM_CLASS names the desktop entry: " + result.stdout.strip())


def run_checks():
    app = wait_for(lambda: find_app("Project1"))
    check(app is not None, "the program is on the AT-SPI bus")
    if app is None:
        return
    window = wait_for(lambda: app[0] if app.childCount > 0 else None)
    check(window is not None, "the program shows its window")
    if window is None:
        return
    check(window.getRoleName() in ("frame", "window"), "window role: " + window.getRoleName())
    check(window.name == "INTEL floating point formats", "window name: " + window.name)

    controls = {}
    wait_for(lambda: window.childCount == 19)
    check(window.childCount == 19, "19 controls, found %d" % window.childCount)
    for child in window:
        controls[child.description.split(":")[0]] = child
        print("     %-14s %-40r %s" % (child.getRoleName(), child.name, child.description))

    def control(description_start):
        for key, child in controls.items():
            if key.startswith(description_start):
                return child
        raise KeyError(description_start)

    expected_names = {
        "Enter a floating point number": ("label", "enter floating point number, press"),
        "Store the number in 32-bit": ("push button", "single"),
        "Store the number in 64-bit": ("push button", "double"),
        "Caption of the stored bit pattern": ("label", "binary"),
        "Empty the entry and the results": ("push button", "X"),
        "Heading": ("label", "IEEE floating point format"),
        "Caption of the sign bit": ("label", "sign"),
        "Caption of the exponent field": ("label", "exponent"),
        "Caption of the coefficient field": ("label", "coefficient"),
        "Exponent bit range": ("label", "E=[E7..E0]"),
        "Coefficient bit range": ("label", "M=[M1..M23]"),
        "Value formula": ("label", "value = (-1)^S*(1.M)*2^(E-127)"),
        "Decimal number": ("text", "enter floating point number"),
        "Stored bit pattern": ("label", ""),
        "Convert the number": ("push button", "GO"),
        "Exponent field": ("label", ""),
        "Sign bit": ("label", ""),
        "Hidden integer bit": ("label", "1."),
        "Coefficient field": ("label", ""),
    }
    for description, (role, shown) in expected_names.items():
        child = control(description)
        check(child.getRoleName() in (role, "toggle button") and shown in child.name,
              "%s: %s named %r" % (description, child.getRoleName(), child.name))

    # Registering waits for the registry, which signals the program before it
    # answers: the program knows of the listeners before the first action.
    pyatspi.Registry.registerEventListener(on_event, "object:property-change:accessible-name")
    pyatspi.Registry.registerEventListener(on_event, "object:text-changed")
    entry = control("Decimal number")
    go = control("Convert the number")
    bin_box = control("Stored bit pattern")

    def press(button, action_name):
        action = button.queryAction()
        names = [action.getName(i) for i in range(action.nActions)]
        index = next((i for i, n in enumerate(names) if n.lower() == action_name), None)
        check(index is not None, "%s offers %s (has %s)" % (button.name, action_name, names))
        if index is not None:
            action.doAction(index)

    entry.queryEditableText().setTextContents("1")
    press(go, "press")
    bits = "00111111100000000000000000000000"
    check(wait_for(lambda: bin_box.name == bits) is not None, "bin reads the bits after GO: %r" % bin_box.name)
    check(wait_for(lambda: control("Exponent field").name == "01111111") is not None,
          "exponent reads its bits")
    check(wait_for(lambda: any(d.startswith("Stored bit pattern") and n == bits
                                 for _, d, n in announced)) is not None,
          "the new bit pattern is announced")

    entry.queryEditableText().setTextContents("1e39")
    press(go, "press")
    check(wait_for(lambda: bin_box.name == "format error") is not None,
          "bin reads format error: %r" % bin_box.name)
    check(wait_for(lambda: any(n == "format error" for _, _, n in announced)) is not None,
          "format error is announced")

    press(control("Store the number in 64-bit"), "toggle")
    check(wait_for(lambda: control("Exponent bit range").name == "E=[E10..E0]") is not None,
          "Toggle on double sets the double texts: %r" % control("Exponent bit range").name)
    check(wait_for(lambda: bin_box.name == "") is not None, "Toggle on double empties the results")
    check(wait_for(lambda: control("Value formula").name == "value = (-1)^S*(1.M)*2^(E-1023)")
          is not None, "formula of double")
    double_down = lambda: control("Store the number in 64-bit").getState().contains(
        pyatspi.STATE_CHECKED)
    check(wait_for(double_down) is not None, "double reads as down")

    entry.queryEditableText().setTextContents("1")
    press(go, "press")
    check(wait_for(lambda: len(bin_box.name) == 64) is not None, "GO shows 64 bits in double")
    press(control("Store the number in 64-bit"), "toggle")  # already down: still a click
    check(wait_for(lambda: bin_box.name == "") is not None,
          "Toggle on the button already down still clears the results")
    check(wait_for(double_down) is not None, "and leaves it down")

    press(control("Empty the entry"), "press")
    check(wait_for(lambda: entry.queryText().getText(0, -1) == "") is not None,
          "X through AT-SPI empties the entry")


if __name__ == "__main__":
    main()
    print("%d failed" % len(failures))
    sys.exit(1 if failures else 0)
