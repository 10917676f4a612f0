#!/usr/bin/env bash
# Configures and builds QVKControl, the simulator, the tests and the benchmarks.
# Usage: scripts/build.sh [build-dir] [extra cmake arguments...]
# QVK_BUILD_TARGETS (space-separated) limits the build to those targets.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build}
shift || true
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@"
# shellcheck disable=SC2086 # the target list is meant to split
cmake --build "$build" -j "$(nproc)" ${QVK_BUILD_TARGETS:+--target $QVK_BUILD_TARGETS}
