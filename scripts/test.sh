#!/usr/bin/env bash
# Runs every test: installs what is missing, builds, and runs the suite with
# CTest twice — once built with AddressSanitizer and UndefinedBehaviorSanitizer,
# then as shipped; the shipped build's CTest summary is the last lines.
#   scripts/test.sh            everything
#   scripts/test.sh --quick    the shipped build only
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
quick=0
[[ ${1:-} == --quick ]] && quick=1

"$root/scripts/install-deps.sh" || exit 1
jobs=$(nproc)
status=0

if [[ $quick -eq 0 ]]; then
  echo "== sanitizer build (AddressSanitizer + UndefinedBehaviorSanitizer)"
  if "$root/scripts/build.sh" "$root/build-asan" -DTIVLAN_SANITIZE=ON -DTIVLAN_BENCH=OFF; then
    ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
      ctest --test-dir "$root/build-asan" -j"$jobs" --output-on-failure --timeout 300 || status=1
  else
    status=1
  fi
fi

echo "== shipped build"
if "$root/scripts/build.sh" "$root/build"; then
  ctest --test-dir "$root/build" -j"$jobs" --output-on-failure --timeout 300 || status=1
else
  status=1
fi
exit $status
