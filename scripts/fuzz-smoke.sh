#!/usr/bin/env bash
# Runs every fuzz target of a fuzz build for a short while: no crash, no hang, no leak.
set -euo pipefail
fuzzbuild=$1
seconds=${QVK_FUZZ_SECONDS:-20}
found=0
for target in "$fuzzbuild"/fuzz/*/fuzz_*; do
    [ -f "$target" ] && [ -x "$target" ] || continue
    found=1
    corpus=$(mktemp -d)
    echo "fuzz smoke: $(basename "$target") for ${seconds}s"
    "$target" -max_total_time="$seconds" -timeout=5 -rss_limit_mb=1024 -print_final_stats=1 "$corpus" \
        > "$corpus.log" 2>&1 || { tail -n 40 "$corpus.log"; exit 1; }
    grep -E 'stat::number_of_executed_units' "$corpus.log" || true
    rm -rf "$corpus" "$corpus.log"
done
[ $found -eq 1 ] || echo "fuzz smoke: no fuzz targets built"
