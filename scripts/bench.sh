#!/usr/bin/env bash
# Runs the benchmarks in full, one after the other, inside a loopback-only network namespace, and
# prints each one's `name value unit` lines under its name. The test suite runs the same programs
# once with a tiny workload (`ctest -L bench`); their figures come from these full runs.
#   scripts/bench.sh [REGEX]   # only the benchmarks whose name matches REGEX
# QVK_BUILD_DIR names the build folder (build/ by default).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${QVK_BUILD_DIR:-$root/build}
filter=${1:-.}

# The benchmarks are the tests of the label; their command without --smoke is the full run.
mapfile -t commands < <(ctest --test-dir "$build" -N -V -L '^bench$' -R "$filter" |
    sed -n 's/^[0-9]*: Test command: //p' | sed 's/ "--smoke"//; s/"//g')
if [ ${#commands[@]} -eq 0 ]; then
    echo "bench.sh: no benchmark matches '$filter' in $build" >&2
    exit 1
fi
status=0
for command in "${commands[@]}"; do
    echo "== $(basename "${command%% *}")"
    # shellcheck disable=SC2086 # the command's arguments are meant to split
    "$root/scripts/loopback-only.sh" $command || { echo "bench.sh: $command failed" >&2; status=1; }
done
exit $status
