#!/usr/bin/env bash
# The whole test suite on a fresh machine: install, build, run every test (and a short fuzz
# run) inside a loopback-only network namespace.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${QVK_BUILD_DIR:-$root/build}
fuzzbuild=${QVK_FUZZ_BUILD_DIR:-$root/build-fuzz}

"$root/scripts/install-deps.sh"
"$root/scripts/build.sh" "$build"
CC=clang CXX=clang++ QVK_BUILD_TARGETS=qvk_fuzz_targets "$root/scripts/build.sh" "$fuzzbuild" -DQVK_BUILD_FUZZ=ON \
    -DQVK_BUILD_TESTS=OFF -DQVK_BUILD_BENCH=OFF

"$root/scripts/loopback-only.sh" bash -c '
    set -euo pipefail
    ctest --test-dir "$1" --output-on-failure -j "$(nproc)"
    "$2/scripts/fuzz-smoke.sh" "$3"
' bash "$build" "$root" "$fuzzbuild"
