#!/usr/bin/env bash
# Runs the tests of the Windows builds (build-windows-ARCH) under wine, all
# under one wine server (wine-session.sh).
#
#   test-windows.sh JOBS ARCH...
#
# A 32-bit program needs wine's 32-bit loader, which needs a kernel that runs
# 32-bit x86 code. Where the kernel does not (IA-32 emulation switched off,
# as on some virtual machines), the i686 tests are left out with a message;
# the i686 build itself is made all the same.
#
# Every program starts through tests/windows/wine_start.py. A program that
# wine did not start is started once more, said as such; one that did not
# start twice is a test that did not run (ctest lists it apart from the
# failed ones), and the summary at the end names it with wine's messages.
# The status is 1 when a test failed, 2 when none failed but a program did
# not start, and 0 when every test ran and passed.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
jobs=$1
shift

run_tests() {
  local arch status=0 result starts
  for arch in "$@"; do
    if [ "$arch" = i686 ] && ! wine --version >/dev/null 2>&1; then
      echo "Left out: the i686 tests. This machine's kernel runs no 32-bit x86 programs" \
        "(IA-32 emulation is off), so wine cannot start a 32-bit one."
      continue
    fi
    echo "Testing the Windows $arch build under wine"
    starts="$PWD/build-windows-$arch/wine-starts.txt"
    : >"$starts"
    result=0
    # No test reads the terminal: standard input is /dev/null, as on CI.
    (cd "build-windows-$arch" &&
      FPE_WINE_STARTS=$starts ctest --output-on-failure -j "$jobs" </dev/null) || result=1
    if [ -s "$starts" ]; then
      echo "Windows $arch: programs wine did not start at the first try:"
      sed 's/^/  /' "$starts"
    else
      echo "Windows $arch: wine started every program at the first try."
    fi
    if [ $result -eq 0 ] && grep -q '^did not start twice: ' "$starts"; then
      echo "Windows $arch: no test failed, but the tests of the programs that did not start" \
        "twice (above) did not run."
      result=2
    fi
    [ $result -le $status ] || status=$result
  done
  return $status
}
export -f run_tests
"$here/wine-session.sh" "$PWD/build-windows-wine" bash -c 'run_tests "$@"' run_tests "$@"
