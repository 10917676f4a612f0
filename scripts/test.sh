#!/usr/bin/env bash
# The whole test suite on a fresh machine: install, build, run every test and a short fuzz run
# inside a loopback-only network namespace. Both runs go on whatever the other found; the exit
# status is non-zero when either failed.
#
# scripts/test.sh --sanitize builds the program and its tests with AddressSanitizer and
# UndefinedBehaviorSanitizer in build-sanitize instead and runs the tests there (no benchmarks, no
# fuzz run); any report fails the test it came from. Leaks inside Qt's offscreen plugin are
# suppressed by tests/sanitizer/lsan.supp, which names only those.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
if [ "${1:-}" = "--sanitize" ]; then
    "$root/scripts/loopback-only.sh" --check
    "$root/scripts/install-deps.sh"
    sanbuild=${QVK_SANITIZE_BUILD_DIR:-$root/build-sanitize}
    "$root/scripts/build.sh" "$sanbuild" -DQVK_SANITIZE=ON -DQVK_BUILD_BENCH=OFF
    # Whole allocation stacks, so that the suppression finds the plugin below Qt's own frames.
    export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:fast_unwind_on_malloc=0
    export LSAN_OPTIONS=suppressions=$root/tests/sanitizer/lsan.supp:print_suppressions=0
    export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
    # The package is built from the sanitized programs only to be thrown away: left out.
    exec "$root/scripts/loopback-only.sh" ctest --test-dir "$sanbuild" --output-on-failure -j "$(nproc)" \
        -E '^(PackageBuild|TestInstalledPackage)$'
fi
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
