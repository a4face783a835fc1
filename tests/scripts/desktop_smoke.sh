#!/usr/bin/env bash
# Starts the desktop host in a virtual X display, runs some frames and expects a clean exit.
# Skipped (exit 77) where Xvfb is not installed.
set -u
posse="$1"
data="$(mktemp -d)"
trap 'rm -rf "$data"' EXIT
if ! command -v xvfb-run >/dev/null 2>&1; then
  echo "SKIP: xvfb-run not found (scripts/setup installs the xvfb package)"
  exit 77
fi
log="$data/out.log"
export SDL_AUDIODRIVER="${SDL_AUDIODRIVER:-dummy}"
# The GL driver behind Xvfb keeps allocations to the end of the process; do not count them as ours.
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
timeout 120 xvfb-run -a -s "-screen 0 1280x1024x24" "$posse" --frames 90 --data-dir "$data" >"$log" 2>&1
rc=$?
cat "$log"
if [ $rc -ne 0 ]; then
  echo "FAIL: desktop host exited with $rc"
  exit 1
fi
if grep -q "running headless" "$log"; then
  echo "FAIL: the desktop host fell back to headless"
  exit 1
fi
echo "desktop host ran and quit cleanly"
