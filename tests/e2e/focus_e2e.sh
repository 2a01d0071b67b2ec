#!/usr/bin/env bash
# A keystroke after a job changes no line: the real program under a real
# window manager (openbox), connected to the stand-in. After the connect,
# Return reaches «Отключить» (the focus is back on the button, not on line
# 1); a letter typed after the connect and after the write's box lands on no
# edit: the printer receives the sample of line 1, and the read that follows
# asks nothing (no line was typed into).
#   focus_e2e.sh TIVLAN SIM WORKDIR
set -uo pipefail
tivlan=$1 sim=$2 work=$3
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=../support/checks.sh
source "$here/../support/checks.sh"
# shellcheck source=../../scripts/lib/window-driver.sh
source "$here/../../scripts/lib/window-driver.sh"

rm -rf "$work"
mkdir -p "$work"
use_lsan_suppressions "$here/../lsan.supp"
sim_pid="" tivlan_pid="" WM_PID="" XVFB_PID=""
cleanup() { stop_started "$tivlan_pid" "$sim_pid" "$WM_PID" "$XVFB_PID"; }
trap cleanup EXIT
fatal() {
  echo "FAILED: $*"
  [[ -f $work/tivlan.log ]] && sed 's/^/  tivlan: /' "$work/tivlan.log"
  exit 1
}

load_layout "${TIVLAN_WINDOW_LAYOUT:-}" || fatal "no window layout"

no_real_ports "$work" 2
export TIVLAN_COM1="$work/COM1"

"$sim" --link "$work/COM1" --record "$work/received.txt" >"$work/sim.out" 2>"$work/sim.log" &
sim_pid=$!
wait_until 10 test -s "$work/sim.out" || fatal "the stand-in did not start"
start_xvfb || fatal "no X server"
start_window_manager "$work" || fatal "the window manager did not start"

"$tivlan" >"$work/tivlan.log" 2>&1 &
tivlan_pid=$!
find_window "$tivlan_pid" || fatal "the window did not appear"

received() { wc -l <"$work/received.txt"; }
received_at_least() { (($(received) >= $1)); }
a_box() { box_open "$tivlan_pid"; }
not_a_box() { no_box "$tivlan_pid"; }

choose_item "$tivlan_pid" ComboBox1 0  # COM1
choose_item "$tivlan_pid" ComboBox2 1  # 19200
click_control Button4
wait_until 10 lamp_is "0 255 0" || fatal "the lamp did not turn green after connecting"

# The focus is back on the connect button, now «Отключить»: Return disconnects.
press_return
check "Return after the connect reaches «Отключить»" wait_until 10 lamp_is "255 0 0"

click_control Button4
wait_until 10 lamp_is "0 255 0" || fatal "the lamp did not turn green after connecting again"
xdotool type --delay 20 "x"  # after the connect: lands on no line

# No line was typed into: the write asks about the samples first; «Да».
before=$(received)
click_control Button2
wait_until 10 a_box || fatal "no box after pressing «Запрограммировать»"
press_other_answer
wait_until 30 received_at_least $((before + 17)) || fatal "the write did not send its lines and the read-back"
first_line=$(grep -m1 $'\tcmd=43\thex=30' "$work/received.txt" | cut -f3)
check "the printer received line 1's sample, not a typed letter (got $first_line)" \
  test "$first_line" = "hex=30d320ca20d020c020af20cd20c0"
wait_until 10 a_box || fatal "no box said what the write did"
press_return
wait_until 10 not_a_box || fatal "the write's box did not close with Return"
xdotool type --delay 20 "y"  # after the write's box: lands on no line

# No line differs from what was written: the read asks nothing and reads.
before=$(received)
click_control Button3
check "the read after the keystroke asks nothing and reads the eight lines" \
  wait_until 30 received_at_least $((before + 9))
check "no box is up" not_a_box

click_control Button1  # Закрыть
status=0
wait "$tivlan_pid" || status=$?
tivlan_pid=""
check "tivlan exits with code 0 (got $status)" test "$status" -eq 0
exit $((failures > 0))
