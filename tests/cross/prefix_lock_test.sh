#!/usr/bin/env bash
# The cross builds' prefix lock (packaging/cross/prefix-lock.sh), with a stub
# build in place of GMP and MPFR: builds of one prefix that meet, a build
# that fails, a complete prefix asked for again, and two prefixes at once.
#
#   prefix_lock_test.sh PREFIX_LOCK_SH
set -euo pipefail
# shellcheck source=../../packaging/cross/prefix-lock.sh
. "${1:?usage: prefix_lock_test.sh PREFIX_LOCK_SH}"

dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

# Waits up to 20 s for a file to exist (or, with a pattern, to hold it).
wait_for() {
  local i
  for ((i = 0; i < 200; i++)); do
    if [ $# = 1 ] && [ -e "$1" ]; then return 0; fi
    if [ $# = 2 ] && grep -qs "$2" "$1"; then return 0; fi
    sleep 0.1
  done
  fail "timed out waiting for $*"
  return 1
}

# The stub build: counts its runs in $1/../runs-NAME, fills the prefix, and
# holds on until $dir/release-NAME exists where that is asked for.
# stub NAME PREFIX HOLD
stub() {
  echo run >>"$dir/runs-$1"
  echo lib >"$2/lib.a"
  touch "$dir/started-$1"
  if [ "$3" = hold ]; then wait_for "$dir/release-$1"; fi
}
failing_stub() {
  echo partial >"$1/partial.a"
  return 1
}
runs() { [ -f "$dir/runs-$1" ] && wc -l <"$dir/runs-$1" || echo 0; }

# Two builds of one prefix at once: the second waits, then finds it made.
p=$dir/cache/same
build_prefix "$p" stub same "$p" hold 2>"$dir/first.err" &
first=$!
wait_for "$dir/started-same"
build_prefix "$p" stub same "$p" nohold 2>"$dir/second.err" &
second=$!
wait_for "$dir/second.err" "waiting for the lock $p.lock"
[ -f "$p/.complete" ] && fail "the prefix is complete before its build ends"
touch "$dir/release-same"
wait "$first" || fail "the first build failed"
wait "$second" || fail "the waiting build failed"
[ "$(runs same)" = 1 ] || fail "the prefix was built $(runs same) times, not once"
{ [ -f "$p/.complete" ] && [ "$(cat "$p/lib.a")" = lib ]; } || fail "the prefix is not complete"

# A complete prefix asked for again: left as it is, nothing run.
echo kept >"$p/in-use"
build_prefix "$p" stub same "$p" nohold 2>/dev/null || fail "a complete prefix failed"
[ "$(runs same)" = 1 ] || fail "a complete prefix was built again"
[ -f "$p/in-use" ] || fail "a complete prefix lost a file"

# A build that fails leaves the prefix incomplete; the next one starts afresh.
q=$dir/cache/failed
if build_prefix "$q" failing_stub "$q" 2>/dev/null; then fail "a failed build succeeded"; fi
[ -f "$q/.complete" ] && fail "a failed build left its prefix complete"
build_prefix "$q" stub failed "$q" nohold 2>/dev/null || fail "the build after a failure failed"
[ -f "$q/.complete" ] || fail "the build after a failure left no complete prefix"
[ -f "$q/partial.a" ] && fail "the failed build's files were kept"

# Another prefix is built while the first is held: the lock is per prefix.
a=$dir/cache/a b=$dir/cache/b
build_prefix "$a" stub a "$a" hold 2>/dev/null &
held=$!
wait_for "$dir/started-a"
build_prefix "$b" stub b "$b" nohold 2>"$dir/b.err" || fail "the other prefix failed"
grep -q waiting "$dir/b.err" && fail "the other prefix waited for the first one's lock"
[ -f "$b/.complete" ] || fail "the other prefix is not complete"
touch "$dir/release-a"
wait "$held" || fail "the held build failed"

[ "$failures" = 0 ] || exit 1
echo "prefix lock: all cases pass"
