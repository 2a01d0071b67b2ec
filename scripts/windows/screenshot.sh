#!/usr/bin/env bash
# Makes docs/tivlan-wine.png: the window under Wine, connected to the printer
# stand-in (a view from the end-to-end test).
# Needs a build from scripts/windows/test.sh (build-win32/ with the stand-in).
set -uo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
dir=$root/build-win32
out=${1:-$root/docs/tivlan-wine.png}
[[ -f $dir/app/tivlan.exe && -x $dir/host/sim/tivlan-printer-sim && -x $dir/host/app/tivlan-window-layout ]] || {
  echo "screenshot.sh: run scripts/windows/test.sh first" >&2
  exit 1
}
# The window's layout table for the window driver.
export TIVLAN_WINDOW_LAYOUT=$dir/host/app/tivlan-window-layout
# shellcheck source=wine-lab.sh
source "$root/scripts/windows/wine-lab.sh"
trap lab_down EXIT
lab_up "$dir/lab" "$dir/host/sim/tivlan-printer-sim" || exit 1
bash "$root/tests/win32/window_e2e.sh" "$dir/app/tivlan.exe" ru "$out" && echo "saved $out"
