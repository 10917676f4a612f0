#!/usr/bin/env bash
# Runs every fuzz target of a fuzz build for a short while: no crash, no hang, no leak. Every
# target runs; the exit status is non-zero when any of them found something.
set -euo pipefail
fuzzbuild=$1
seconds=${QVK_FUZZ_SECONDS:-20}
found=0
failed=()
for target in "$fuzzbuild"/fuzz/*/fuzz_*; do
    [ -f "$target" ] && [ -x "$target" ] || continue
    found=1
    corpus=$(mktemp -d)
    # A target's seeds, where its source folder has some, start the corpus.
    seeds="$(dirname "$0")/../fuzz/$(basename "$(dirname "$target")")/seeds"
    if [ -d "$seeds" ]; then cp "$seeds"/* "$corpus"/; fi
    echo "fuzz smoke: $(basename "$target") for ${seconds}s"
    if "$target" -max_total_time="$seconds" -timeout=5 -rss_limit_mb=1024 -print_final_stats=1 "$corpus" \
        > "$corpus.log" 2>&1; then
        grep -E 'stat::number_of_executed_units' "$corpus.log" || true
    else
        tail -n 40 "$corpus.log"
        failed+=("$(basename "$target")")
    fi
    rm -rf "$corpus" "$corpus.log"
done
[ $found -eq 1 ] || echo "fuzz smoke: no fuzz targets built"
if [ ${#failed[@]} -gt 0 ]; then
    echo "fuzz smoke: failed: ${failed[*]}" >&2
    exit 1
fi
