#!/bin/sh
# Runs a command as a client of its own headless weston compositor and
# returns the command's exit status. The compositor gets a private runtime
# folder and socket, so that several runs (and a user's session) never meet.
set -eu

runtime=$(mktemp -d)
chmod 700 "$runtime"
socket=floatformats-test-$$
weston_log="$runtime/weston.log"

XDG_RUNTIME_DIR=$runtime weston --backend=headless-backend.so --socket="$socket" \
    --idle-time=0 --width=1280 --height=800 >"$weston_log" 2>&1 &
weston_pid=$!
cleanup() {
    kill "$weston_pid" 2>/dev/null || true
    wait "$weston_pid" 2>/dev/null || true
    rm -rf "$runtime"
}
trap cleanup EXIT INT TERM

tries=0
while [ ! -S "$runtime/$socket" ]; do
    tries=$((tries + 1))
    if [ "$tries" -gt 100 ] || ! kill -0 "$weston_pid" 2>/dev/null; then
        echo "weston did not start:" >&2
        cat "$weston_log" >&2
        exit 1
    fi
    sleep 0.1
done

status=0
XDG_RUNTIME_DIR=$runtime WAYLAND_DISPLAY=$socket QT_QPA_PLATFORM=wayland "$@" || status=$?
if [ "$status" -ne 0 ]; then
    echo "--- weston log ---" >&2
    cat "$weston_log" >&2
fi
exit "$status"
