# shellcheck shell=bash
# Sourced by cross-deps.sh: makes a prefix once, however many builds ask for
# it at the same moment.
#
#   build_prefix PREFIX COMMAND [ARG...]
#
# Takes an exclusive lock on PREFIX.lock, the file beside the prefix (flock),
# and holds it while it looks at the prefix and, where the prefix is not
# complete, builds it. A second build of the same prefix waits for the lock,
# then finds the prefix complete and leaves it as it is.
#
# A prefix is complete once PREFIX/.complete exists, and a complete prefix is
# never changed again: what a build reads from it cannot move under it. An
# incomplete one (a build that failed or was stopped) is not in use, as no
# build is ever handed it, so it is removed and COMMAND makes it anew. Where
# COMMAND fails, the prefix stays incomplete and build_prefix fails.
#
# COMMAND runs where `set -e` does not hold (bash ignores it inside a command
# whose status is tested), so it must test each of its own steps.

# with_lock FILE COMMAND [ARG...]: runs COMMAND holding an exclusive lock on
# FILE, waiting for it where another process holds it.
with_lock() {
  local file=$1 fd status=0
  shift
  mkdir -p "$(dirname "$file")"
  exec {fd}>"$file"
  if ! flock -n "$fd"; then
    echo "waiting for the lock $file, held by another build" >&2
    flock "$fd"
  fi
  "$@" || status=$?
  exec {fd}>&-
  return "$status"
}

make_prefix_once() {
  local prefix=$1
  shift
  [ -f "$prefix/.complete" ] && return 0
  rm -rf "$prefix" && mkdir -p "$prefix" || return
  "$@" || return
  touch "$prefix/.complete"
}

build_prefix() {
  with_lock "$1.lock" make_prefix_once "$@"
}
