#!/usr/bin/env bash
# A Wayland session with no X display: the real tivlan opens its window on the compositor (the
# display check finds Qt's Wayland plugin and the compositor, and has Qt use them), paints it,
# and closes cleanly on SIGTERM, exit 0. The compositor is weston with its headless backend, which
# draws nowhere, in a runtime folder of the test's own; no COM leads to a real device.
#   wayland_e2e.sh TIVLAN WORKDIR
set -uo pipefail
tivlan=$1 work=$2
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=../support/checks.sh
source "$here/../support/checks.sh"
# shellcheck source=../../scripts/lib/window-driver.sh
source "$here/../../scripts/lib/window-driver.sh"
use_lsan_suppressions "$here/../lsan.supp"
rm -rf "$work"
mkdir -p "$work/run" "$work/no-devices"
chmod 0700 "$work/run"

fatal() {
  echo "FAILED: $*"
  exit 1
}
command -v weston >/dev/null || fatal "weston is not installed (scripts/install-deps.sh installs it)"

weston_pid="" tivlan_pid=""
trap 'stop_started "$tivlan_pid" "$weston_pid"' EXIT
socket="tivlan-e2e"
env -u DISPLAY XDG_RUNTIME_DIR="$work/run" weston --backend=headless-backend.so --socket="$socket" \
  --idle-time=0 >"$work/weston.log" 2>&1 &
weston_pid=$!
wait_until 10 test -S "$work/run/$socket" || fatal "weston did not start (see $work/weston.log)"

session=(env -u DISPLAY -u QT_QPA_PLATFORM XDG_RUNTIME_DIR="$work/run" WAYLAND_DISPLAY="$socket"
  WAYLAND_DEBUG=client TIVLAN_DEVICE_ROOT="$work/no-devices")
for n in 1 2 3 4 5 6 7 8; do
  session+=("TIVLAN_COM$n=$work/no-such-port-$n")
done
# In a sanitizer build: Qt's Wayland plugin also leaves a buffer in a library it unloads at exit,
# which no suppression can name (LeakSanitizer sees an unknown module). Leaks of the program's own
# are found by the tests on X; here only the address and undefined-behaviour checks stay on.
if [[ -n ${ASAN_OPTIONS+set} ]]; then
  session+=("ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0")
fi
"${session[@]}" "$tivlan" >"$work/tivlan.out" 2>"$work/tivlan.err" &
tivlan_pid=$!

# The client's side of the Wayland protocol, as libwayland logs it: a toplevel window with the
# program's title, and a buffer attached to a surface (the window painted).
logged() { grep -qE "$1" "$work/tivlan.err"; }
running_and_logged() { kill -0 "$tivlan_pid" 2>/dev/null && logged "$1"; }
check "the window is a Wayland toplevel with its title" \
  wait_until 20 running_and_logged 'xdg_toplevel@[0-9]+\.set_title\("Программирование заголовка чека"\)'
check "the window painted" wait_until 20 running_and_logged 'wl_surface@[0-9]+\.attach\(wl_buffer@'
check "no display was refused" bash -c "! grep -q 'Окну нужен дисплей' '$work/tivlan.err'"

kill -TERM "$tivlan_pid"
status=0
wait "$tivlan_pid" || status=$?
tivlan_pid=""
check "SIGTERM closes the window: exit 0 (got $status)" test "$status" -eq 0

exit $((failures > 0))
