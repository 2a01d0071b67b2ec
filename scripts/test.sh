#!/usr/bin/env bash
# Runs every test: installs what is missing, builds, and runs the suite with
# CTest twice — once built with AddressSanitizer and UndefinedBehaviorSanitizer,
# then as shipped — and in between the fuzz targets for a short bounded time
# the 32-bit Windows build under Wine, and the packages (the Debian package
# installed into a scratch Debian 12 root, the Windows zip under Wine); the
# shipped build's CTest summary is the last lines.
#   scripts/test.sh            everything
#   scripts/test.sh --quick    the shipped build only
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
quick=0
[[ ${1:-} == --quick ]] && quick=1

"$root/scripts/install-deps.sh" || exit 1
jobs=$(nproc)
status=0

# Before anything is built: every include against the layers (also a CTest test).
echo "== layers"
"$root/scripts/check-layers.sh" || status=1
# Every shell script through shellcheck (also a CTest test).
echo "== shellcheck"
"$root/scripts/check-shell.sh" || status=1

if [[ $quick -eq 0 ]]; then
  echo "== sanitizer build (AddressSanitizer + UndefinedBehaviorSanitizer)"
  if "$root/scripts/build.sh" "$root/build-asan" -DTIVLAN_SANITIZE=ON -DTIVLAN_BENCH=OFF; then
    ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
      LSAN_OPTIONS=suppressions="$root/tests/lsan.supp" \
      ctest --test-dir "$root/build-asan" -j"$jobs" --output-on-failure --timeout 300 || status=1
  else
    status=1
  fi
fi

if [[ $quick -eq 0 ]]; then
  # Every fuzz target for a short bounded time, from the committed seed corpus on (scripts/fuzz.sh N runs longer).
  echo "== fuzzing (libFuzzer with AddressSanitizer + UndefinedBehaviorSanitizer, 20 s per target)"
  "$root/scripts/fuzz.sh" 20 || status=1
fi

if [[ $quick -eq 0 ]]; then
  echo "== 32-bit Windows build under Wine"
  "$root/scripts/windows/test.sh" || status=1
fi

if [[ $quick -eq 0 ]]; then
  echo "== packages (the Debian package in a scratch Debian 12 root, the Windows zip under Wine)"
  "$root/tests/package/deb-test.sh" || status=1
  "$root/tests/package/zip-test.sh" || status=1
fi

echo "== shipped build"
if "$root/scripts/build.sh" "$root/build"; then
  ctest --test-dir "$root/build" -j"$jobs" --output-on-failure --timeout 300 || status=1
else
  status=1
fi
exit $status
