#!/usr/bin/env bash
# Runs a command with one wine server kept up for all of it, in a wine prefix
# of its own: programs that the command starts under wine then start at once,
# and no start-up races another (ctest could hang on those).
#
#   wine-session.sh WINEPREFIX COMMAND...
#
# One session at a time holds a prefix: a second one on the same prefix (two
# runs of make test-windows in one tree) waits for the first to end. Without
# that, the second could not start its server, and on its way out it stopped
# the first one's, under programs that were starting.
set -euo pipefail
export WINEPREFIX=${1:?usage: wine-session.sh WINEPREFIX COMMAND...}
shift
export WINEDEBUG=${WINEDEBUG:--all}
# No Mono or Gecko installers asked for: console programs need neither.
export WINEDLLOVERRIDES=${WINEDLLOVERRIDES:-mscoree,mshtml=}
# Programs run without a display (see the null driver below).
unset DISPLAY WAYLAND_DISPLAY

# The 64-bit loader makes the prefix: a 64-bit prefix runs 32-bit programs too.
wine=$(command -v wine64 || echo /usr/lib/wine/wine64)

mkdir -p "$WINEPREFIX"
exec {lock}>"$WINEPREFIX/.session-lock"
if ! flock --nonblock "$lock"; then
  echo "wine-session: waiting for the other session on $WINEPREFIX to end" >&2
  flock "$lock"
fi
# This shell alone holds the lock: the server and wine's services, which may
# outlive a session that is killed, do not keep it.
unlocked() { "$@" {lock}>&-; }
# Under the lock, a server still up on this prefix is a leftover of a session
# that was killed: end it, so that the persistent server below is ours.
wineserver --kill 2>/dev/null || true
wineserver --wait 2>/dev/null || true

if [ ! -f "$WINEPREFIX/system.reg" ]; then
  echo "wine-session: making the wine prefix $WINEPREFIX" >&2
  unlocked "$wine" wineboot --init >/dev/null 2>&1
  wineserver --wait
fi
# No display either for window programs: wine's null display driver runs
# their windows, messages, fonts and drawing without one. Set before wine's
# services start, which load the driver once.
if ! grep -q '^"Graphics"="null"' "$WINEPREFIX/user.reg" 2>/dev/null; then
  unlocked "$wine" reg add 'HKCU\Software\Wine\Drivers' /v Graphics /d null /f >/dev/null 2>&1
  wineserver --wait
fi
unlocked wineserver --persistent
trap 'wineserver --kill 2>/dev/null || true' EXIT
# The first program under a server starts wine's own services (services.exe,
# winedevice.exe, ...), which live as long as the server and keep the
# standard streams they were given: were that a test's, whoever reads its
# output (ctest) would wait for them. Start them here, on /dev/null.
unlocked "$wine" wineboot </dev/null >/dev/null 2>&1
unlocked "$@"
