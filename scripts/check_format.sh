#!/usr/bin/env bash
# Fails when a tracked C++ file is not formatted as .clang-format describes (clang-format 14: other
# versions format differently). Run by CTest as Style.ClangFormat. Fix with:
#   git ls-files '*.h' '*.cpp' | xargs clang-format-14 -i
# Skipped (exit 77) where clang-format 14 or git is missing or the tree is not a git checkout.
set -u
root="${1:-.}"
command -v clang-format-14 >/dev/null || { echo "clang-format-14 not installed: skipped"; exit 77; }
files=$(git -C "$root" ls-files '*.h' '*.cpp' 2>/dev/null) || { echo "not a git checkout: skipped"; exit 77; }
cd "$root" || exit 1
# One run over every file; each violation is reported as "file:line:col: error: ...".
report=$(printf '%s\n' $files | xargs clang-format-14 --style=file --dry-run --Werror 2>&1) && {
  echo "every tracked C++ file is formatted"
  exit 0
}
echo "$report" | grep -oE '^[^:]+\.(h|cpp):' | tr -d ':' | sort -u | sed 's/^/not formatted: /'
echo "fix with: clang-format-14 -i FILE... (or: git ls-files '*.h' '*.cpp' | xargs clang-format-14 -i)"
exit 1
