#!/usr/bin/env bash
# The job workers change nothing but the speed: the bot plays the first levels with one worker and
# with four, and both runs end in the same report, byte for byte.
# Usage: same_run_any_workers.sh POSSE_EXECUTABLE WORK_DIR
set -eu
posse=$1
work=$2
rm -rf "$work"
mkdir -p "$work"
for workers in 1 4; do
    POSSE_WORKERS=$workers "$posse" --headless --quiet --autoplay --levels 2 --seed 1 \
        --data-dir "$work/data-$workers" --report "$work/report-$workers.json" >"$work/table-$workers.txt"
done
if ! cmp -s "$work/report-1.json" "$work/report-4.json"; then
    echo "the run reports differ between 1 and 4 workers:"
    diff "$work/report-1.json" "$work/report-4.json" || true
    exit 1
fi
cat "$work/report-1.json"
