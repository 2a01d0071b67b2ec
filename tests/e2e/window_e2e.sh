#!/usr/bin/env bash
# End to end: choose a port and a baud rate, connect (the lamp turns green),
# write the default lines, check the exact Windows-1251 bytes the printer
# received, read them back, close with «Закрыть», check the exit code and that
# the port was released.
#   window_e2e.sh TIVLAN SIM WORKDIR
set -uo pipefail
tivlan=$1 sim=$2 work=$3
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=../support/checks.sh
source "$here/../support/checks.sh"
# shellcheck source=../../scripts/lib/window-driver.sh
source "$here/../../scripts/lib/window-driver.sh"

rm -rf "$work"
mkdir -p "$work"
sim_pid="" tivlan_pid="" XVFB_PID=""
cleanup() { stop_started "$tivlan_pid" "$sim_pid" "$XVFB_PID"; }
trap cleanup EXIT
fatal() {
  echo "FAILED: $*"
  [[ -f $work/tivlan.log ]] && sed 's/^/  tivlan: /' "$work/tivlan.log"
  exit 1
}

load_layout "${TIVLAN_WINDOW_LAYOUT:-}" || fatal "no window layout"

# No COM port of this test may lead to a real serial device.
for n in 2 3 4 5 6 7 8; do
  export "TIVLAN_COM$n=$work/no-such-port-$n"
done
export TIVLAN_COM1="$work/COM1"

"$sim" --link "$work/COM1" --record "$work/received.txt" --line '3=stored before' >"$work/sim.out" 2>"$work/sim.log" &
sim_pid=$!
wait_until 10 test -s "$work/sim.out" || fatal "the stand-in did not start"
start_xvfb || fatal "no X server"

"$tivlan" >"$work/tivlan.log" 2>&1 &
tivlan_pid=$!
find_window "$tivlan_pid" || fatal "the window did not appear"
check "the lamp starts red" lamp_is "255 0 0"
screenshot "$work/start.png"

choose_item "$tivlan_pid" ComboBox1 0  # COM1
choose_item "$tivlan_pid" ComboBox2 1  # 19200
click_control Button4
wait_until 10 lamp_is "0 255 0" || fatal "the lamp did not turn green after connecting"
screenshot "$work/connected.png"
check "the lamp is green (clLime) once connected" lamp_is "0 255 0"
check "connecting sent the status command" grep -qx $'seq=21\tcmd=74\thex=57\ttext=W' "$work/received.txt"

received_at_least() { (($(wc -l <"$work/received.txt") >= $1)); }
click_control Button2  # Запрограммировать
wait_until 30 received_at_least 10 || fatal "writing did not send its nine frames"

# The defaults as Windows-1251 bytes: digit, then the line.
expected_writes=$(
  cat <<'HEX'
cmd=74	hex=57
cmd=43	hex=30d320ca20d020c020af20cd20c0
cmd=43	hex=31ec2e20ca20e820bf20e2
cmd=43	hex=32c4cf2022caeeecefe0edb3ff2022534f4c564122
cmd=43	hex=33f2e5eb2e203132332d34352d3637
cmd=43	hex=34
cmd=43	hex=35
cmd=43	hex=36
cmd=43	hex=37
HEX
)
check "the printer received exactly the eight lines' Windows-1251 bytes" \
  diff <(sed -n '2,10p' "$work/received.txt" | cut -f2,3) <(printf '%s\n' "$expected_writes")

# Change a line in the window only: reading must bring the printer's (empty) line back.
click_control Edit8
xdotool type --delay 20 "not in the printer"
edits_differ_more_than() { screenshot "$work/now.png" && (($(edits_difference "$work/start.png" "$work/now.png") > $1)); }
edits_differ_at_most() { screenshot "$work/now.png" && (($(edits_difference "$work/start.png" "$work/now.png") <= $1)); }
wait_until 5 edits_differ_more_than 100 || true
screenshot "$work/typed.png"
check "the typed text shows in the window" test "$(edits_difference "$work/start.png" "$work/typed.png")" -gt 100

click_control Button3  # Прочитать
wait_until 30 received_at_least 19 || fatal "reading did not send its nine frames"
check "reading asked for lines I0 to I7" \
  diff <(sed -n '12,19p' "$work/received.txt" | cut -f4) <(printf 'text=I%d\n' 0 1 2 3 4 5 6 7)
# A caret may blink in one of the edits: a few pixels may differ, a line of text would not.
wait_until 5 edits_differ_at_most 40 || true
screenshot "$work/after-read.png"
check "the lines read back show the default texts again" \
  test "$(edits_difference "$work/start.png" "$work/after-read.png")" -le 40

click_control Button1  # Закрыть
status=0
wait "$tivlan_pid" || status=$?
tivlan_pid=""
check "tivlan exits with code 0 (got $status)" test "$status" -eq 0
check "the port was released" flock --nonblock --exclusive "$work/COM1" true

echo "screenshots: $work/connected.png $work/after-read.png"
exit $((failures > 0))
