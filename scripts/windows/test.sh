#!/usr/bin/env bash
# Tests the 32-bit Windows build under Wine, unattended: installs the cross
# compiler and Wine when missing, builds into build-win32/, sets up the Wine
# lab (scripts/windows/wine-lab.sh) and runs every Windows test through CTest:
# the link's unit tests, the serial port and exchanges against the Linux
# printer stand-in, and the window driven by clicks. Closes with the line
# "N passed, N failed"; exits non-zero when anything failed.
set -uo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
dir=$root/build-win32
cd "$root" || exit 1

fail() {
  echo "windows tests: $*" >&2
  echo "0 passed, 1 failed"
  exit 1
}

"$root/scripts/windows/install-cross.sh" --wine || fail "cannot install the cross compiler and Wine"
"$root/scripts/install-deps.sh" || fail "cannot install the native build's packages"
"$root/scripts/windows/build.sh" "$dir" || fail "the Windows build failed"

# The printer stand-in is a Linux program: built natively, beside the Windows build.
if ! { cmake -S "$root" -B "$dir/host" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTIVLAN_BENCH=OFF >/dev/null &&
  cmake --build "$dir/host" --target tivlan-printer-sim tivlan-window-layout -j"${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}" >/dev/null; }; then
  fail "the printer stand-in did not build"
fi
# The window's layout table for the window driver: the exe is built from the same table.
export TIVLAN_WINDOW_LAYOUT=$dir/host/app/tivlan-window-layout

# shellcheck source=wine-lab.sh
source "$root/scripts/windows/wine-lab.sh"
trap lab_down EXIT
lab_up "$dir/lab" "$dir/host/sim/tivlan-printer-sim" || fail "the Wine lab did not come up"

# One test at a time: the tests share the lab's ports.
ctest --test-dir "$dir" --output-on-failure --timeout 180 -L win32 | tee "$dir/lab/ctest.log"
status=${PIPESTATUS[0]}
lab_down
trap - EXIT

summary=$(grep -E '^[0-9]+% tests passed, [0-9]+ tests? failed out of [0-9]+' "$dir/lab/ctest.log" | tail -n1)
if [[ -z $summary ]]; then
  echo "0 passed, 1 failed"
  exit 1
fi
failed=$(sed -E 's/.* ([0-9]+) tests? failed out of ([0-9]+).*/\1/' <<<"$summary")
total=$(sed -E 's/.* failed out of ([0-9]+).*/\1/' <<<"$summary")
echo "$((total - failed)) passed, $failed failed"
[[ $status -eq 0 && $failed -eq 0 ]]
