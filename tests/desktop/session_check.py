#!/usr/bin/python3
"""Checks that a desktop test's session keeps its accessibility bus to itself.

Run by private_session.sh. The accessibility bus of a session started without
a runtime directory listens on ~/.cache/at-spi/bus, one name for every
session: desktop tests run side by side then replace one another's socket,
and a screen reader's registry finds no bus. Here the bus's address must lie
in the session's own runtime directory.
"""
import os
import sys

from gi.repository import Gio

runtime = os.environ.get("XDG_RUNTIME_DIR", "")
bus = Gio.bus_get_sync(Gio.BusType.SESSION)
reply = bus.call_sync("org.a11y.Bus", "/org/a11y/bus", "org.a11y.Bus", "GetAddress",
                      None, None, Gio.DBusCallFlags.NONE, 60000, None)
address = reply.unpack()[0]
if not runtime or "path=" + os.path.join(runtime, "at-spi") + "/" not in address:
    print("FAIL the accessibility bus is at %s, outside the session's runtime directory %r"
          % (address, runtime))
    sys.exit(1)
print("ok   the accessibility bus is in the session's own runtime directory: " + address)
