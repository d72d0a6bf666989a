#!/bin/sh
# Runs a command in a D-Bus session of its own, with a runtime directory of
# its own. The accessibility bus that the session starts puts its socket in
# $XDG_RUNTIME_DIR/at-spi (or ~/.cache/at-spi without one, under one name for
# every session): desktop tests run side by side would otherwise replace one
# another's socket, and a screen reader's registry would find no bus.
set -eu
runtime=$(mktemp -d "${TMPDIR:-/tmp}/session-runtime-XXXXXX")
trap 'rm -rf "$runtime"' EXIT
chmod 700 "$runtime"
status=0
XDG_RUNTIME_DIR=$runtime dbus-run-session -- "$@" || status=$?
exit "$status"
