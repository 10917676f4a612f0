#!/usr/bin/env bash
# The whole test suite on a fresh machine: install, build, run every test and a short fuzz run
# inside a loopback-only network namespace. Both runs go on whatever the other found; the exit
# status is non-zero when either failed.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${QVK_BUILD_DIR:-$root/build}
fuzzbuild=${QVK_FUZZ_BUILD_DIR:-$root/build-fuzz}

# Said before anything is installed or built: without the namespace nothing would run.
"$root/scripts/loopback-only.sh" --check

"$root/scripts/install-deps.sh"
"$root/scripts/build.sh" "$build"
CC=clang CXX=clang++ QVK_BUILD_TARGETS=qvk_fuzz_targets "$root/scripts/build.sh" "$fuzzbuild" -DQVK_BUILD_FUZZ=ON \
    -DQVK_BUILD_TESTS=OFF -DQVK_BUILD_BENCH=OFF

"$root/scripts/loopback-only.sh" bash -c '
    status=0
    ctest --test-dir "$1" --output-on-failure -j "$(nproc)" || { echo "test.sh: tests failed" >&2; status=1; }
    "$2/scripts/fuzz-smoke.sh" "$3" || { echo "test.sh: the fuzz run failed" >&2; status=1; }
    exit $status
' bash "$build" "$root" "$fuzzbuild"
