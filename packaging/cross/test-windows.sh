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
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
jobs=$1
shift

run_tests() {
  local arch status=0
  for arch in "$@"; do
    if [ "$arch" = i686 ] && ! wine --version >/dev/null 2>&1; then
      echo "Left out: the i686 tests. This machine's kernel runs no 32-bit x86 programs" \
        "(IA-32 emulation is off), so wine cannot start a 32-bit one."
      continue
    fi
    echo "Testing the Windows $arch build under wine"
    (cd "build-windows-$arch" && ctest --output-on-failure -j "$jobs") || status=1
  done
  return $status
}
export -f run_tests
"$here/wine-session.sh" "$PWD/build-windows-wine" bash -c 'run_tests "$@"' run_tests "$@"
