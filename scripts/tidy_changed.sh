#!/usr/bin/env bash
# clang-tidy (checks in .clang-tidy) on the C++ sources a change touched; any finding fails.
#   scripts/tidy_changed.sh BUILD_DIR        (BUILD_DIR holds compile_commands.json)
# What "changed" means: the files under engine/, game/ and app/ that differ between BASE and HEAD
# other than in spacing and line breaks (a pure reformat is not a change). BASE is $POSSE_TIDY_BASE when set (a
# CI system sets it to the commit a branch starts from), else HEAD~1: in a fresh clone of main that
# is the last landing's last commit. A changed header is checked through the source file beside it
# (Foo.h through Foo.cpp), since headers have no compile command of their own. In a clone without
# history (HEAD~1 missing) there is nothing to compare and nothing is checked; it says so.
set -euo pipefail
build="${1:?usage: tidy_changed.sh BUILD_DIR}"
cd "$(dirname "$0")/.."
base="${POSSE_TIDY_BASE:-HEAD~1}"
if ! git rev-parse -q --verify "$base^{commit}" >/dev/null; then
  echo "tidy: no commit '$base' to compare with (a shallow clone?): nothing checked"
  exit 0
fi
sources=()
while IFS= read -r f; do
  case "$f" in engine/*|game/*|app/*) ;; *) continue ;; esac
  # Spacing and line breaks only (a reformat): not a change.
  [ -f "$f" ] && [ "$(git show "$base:$f" 2>/dev/null | tr -d ' \t\r\n')" = "$(tr -d ' \t\r\n' < "$f")" ] && continue
  case "$f" in
    *.cpp) [ -f "$f" ] && sources+=("$f") ;;
    *.h) [ -f "${f%.h}.cpp" ] && sources+=("${f%.h}.cpp") ;;
  esac
done < <(git diff --name-only "$base" HEAD -- '*.h' '*.cpp')
if [ ${#sources[@]} -eq 0 ]; then
  echo "tidy: no changed C++ sources since $base"
  exit 0
fi
mapfile -t sources < <(printf '%s\n' "${sources[@]}" | sort -u)
echo "tidy: ${#sources[@]} changed source(s) since $base"
jobs="${JOBS:-$(nproc)}"
printf '%s\n' "${sources[@]}" | xargs -P "$jobs" -n 1 clang-tidy-14 -p "$build" --quiet --warnings-as-errors='*' \
  2> >(grep -v 'warnings generated\|Suppressed\|Use -header-filter\|Use -system-headers' >&2)
echo "tidy: no findings"
