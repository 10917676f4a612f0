#!/usr/bin/env bash
# Configures and builds QVKControl, the simulator, the tests and the benchmarks.
# Usage: scripts/build.sh [build-dir] [extra cmake arguments...]
# QVK_BUILD_TARGET limits the build to one target.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build}
shift || true
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@"
cmake --build "$build" -j "$(nproc)" ${QVK_BUILD_TARGET:+--target "$QVK_BUILD_TARGET"}
