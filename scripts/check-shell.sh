#!/usr/bin/env bash
# Runs shellcheck on every shell script of the tree: the *.sh files and the
# files whose first line runs them with bash or sh (build folders left out).
# Its settings are in .shellcheckrc. Exits non-zero when shellcheck finds
# anything, or is missing.
#   scripts/check-shell.sh
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
if ! command -v shellcheck >/dev/null; then
  echo "check-shell: shellcheck is missing (scripts/install-deps.sh installs it)" >&2
  exit 1
fi
cd "$root" || exit 1
scripts=()
while IFS= read -r -d '' file; do
  if [[ $file == *.sh ]] || head -n1 "$file" 2>/dev/null | grep -aqE '^#!.*[/ ](ba)?sh( |$)'; then
    scripts+=("${file#./}")
  fi
done < <(find . -type d \( -name .git -o -name 'build*' \) -prune -o -type f -print0 | sort -z)
if [[ ${#scripts[@]} -eq 0 ]]; then
  echo "check-shell: no scripts found under $root" >&2
  exit 1
fi
if shellcheck "${scripts[@]}"; then
  echo "shellcheck: ${#scripts[@]} scripts, nothing found"
else
  exit 1
fi
