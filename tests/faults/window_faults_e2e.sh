#!/usr/bin/env bash
# Faults through the real program under Xvfb, driven by mouse and keyboard,
# against the real printer stand-in:
#  1. an error in the reply to line 5 while writing (after «Да» to the
#     question about the sample texts): the error's message box
#     (a second visible window of the process), closed with Return, then the
#     box that says which lines were written; the printer receives nothing
#     after line 5; the program runs on, disconnected (lamp red, the write
#     button does nothing), with every line's text as it was; connecting
#     again and writing again sends lines 1 to 8 and reads them back, and its
#     box says so; «Закрыть» ends it with
#     exit code 0 and the port released;
#  2. an error in the status check while connecting: two message boxes one
#     after the other, each closed with Return; the window stays disconnected
#     and the next connect works;
#  3. a silent printer while connecting: the other rates are tried first,
#     and the one box, after about five seconds and a half (measured and
#     reported, not asserted), is the question for the rate the stand-in
#     answers next, declined: nothing more comes;
#  4. a COM that leads to a device that does not exist: one box, and one line
#     on standard error that names the port, the device and "not found";
#  5. as the user nobody, a pty that only root may open: one box, and the
#     standard error line says "permission denied" (needs root and setpriv).
#     Nobody runs a copy of the program, and COM1's link lies, in a folder
#     under /tmp that nobody may enter, wherever the build tree is.
# With TIVLAN_FAULTS_REPORT set, each case appends its line of the fault matrix there.
#   window_faults_e2e.sh TIVLAN SIM WORKDIR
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
sim_pid="" tivlan_pid="" XVFB_PID="" reach=""
cleanup() {
  stop_started "$tivlan_pid" "$sim_pid" "$XVFB_PID"
  [[ -n $reach ]] && rm -rf "$reach"
}
trap cleanup EXIT
fatal() {
  echo "FAILED: $*"
  [[ -f $case_dir/tivlan.log ]] && sed 's/^/  tivlan: /' "$case_dir/tivlan.log"
  [[ -f $case_dir/sim.log ]] && sed 's/^/  stand-in: /' "$case_dir/sim.log"
  exit 1
}
load_layout "${TIVLAN_WINDOW_LAYOUT:-}" || fatal "no window layout"
report() {  # report ORDER CASE EXPECTED SEEN EXCHANGE-TIME HANDLER-TIME
  [[ -n ${TIVLAN_FAULTS_REPORT:-} ]] && printf '%s\t%s\t%s\t%s\t%s\t%s\n' "$@" >>"$TIVLAN_FAULTS_REPORT"
  printf 'matrix: %s | %s | %s | %s\n' "$2" "$3" "$4" "$5"
}
now_ms() { date +%s%3N; }
frames() { wc -l <"$case_dir/received.txt"; }
frames_at_least() { (($(frames) >= $1)); }

no_real_ports "$work" 2

# The program's message box (the driver's box helpers, for this case's program).
the_box() { box_id "$tivlan_pid"; }
a_box() { box_open "$tivlan_pid"; }
a_box_other_than() { box_other_than "$tivlan_pid" "$1"; }
not_a_box() { no_box "$tivlan_pid"; }
alive() { kill -0 "$tivlan_pid" 2>/dev/null; }
dead() { ! alive; }

# Starts the stand-in with a fault and the program, and chooses COM1 (or COM n) at 19200 baud.
# The program runs as "${run_as[@]}" "${program:-$tivlan}" (run_as empty: as this user);
# COM1 is the link "${com1:-$case_dir/COM1}".
run_as=() program="" com1=""
start_case() {  # start_case NAME FAULT [COM-INDEX]
  case_dir=$work/$1
  mkdir -p "$case_dir"
  export TIVLAN_COM1="${com1:-$case_dir/COM1}"
  "$sim" --link "$TIVLAN_COM1" --record "$case_dir/received.txt" --fault "$2" >"$case_dir/sim.out" 2>"$case_dir/sim.log" &
  sim_pid=$!
  wait_until 10 test -s "$case_dir/sim.out" || fatal "the stand-in did not start"
  [[ -n ${before_start:-} ]] && "$before_start"
  "${run_as[@]}" "${program:-$tivlan}" >"$case_dir/tivlan.log" 2>&1 &
  tivlan_pid=$!
  find_window "$tivlan_pid" || fatal "the window did not appear"
  choose_item "$tivlan_pid" ComboBox1 "${3:-0}"
  choose_item "$tivlan_pid" ComboBox2 1  # 19200
}

end_case() {
  if [[ -n $tivlan_pid ]]; then
    kill "$tivlan_pid" 2>/dev/null
    wait "$tivlan_pid" 2>/dev/null
    tivlan_pid=""
  fi
  kill "$sim_pid" 2>/dev/null
  wait "$sim_pid" 2>/dev/null
  sim_pid=""
}

start_xvfb || fatal "no X server"

# 1. Writing: the reply to line 5 (frame 7) reports an invalid command.
start_case write-error "status=0:1@7"
click_control Button4
wait_until 10 lamp_is "0 255 0" || fatal "the lamp did not turn green after connecting"
screenshot "$case_dir/before.png"
click_control Button2
# The edits still hold the window's samples: a question first, answered «Да».
wait_until 10 a_box || fatal "no question before writing the samples"
question=$(the_box)
check "nothing is sent while the question is up (got $(frames))" test "$(frames)" -eq 1
started=$(now_ms)
press_other_answer
wait_until 20 a_box_other_than "$question" || fatal "no message box came up after the error"
shown_ms=$(($(now_ms) - started))
first=$(the_box)
import -window "$first" "$case_dir/box-error.png"
check "the printer received the status checks and lines 1 to 5, then nothing (got $(frames))" test "$(frames)" -eq 7
check "the seventh frame is line 5" grep -q $'cmd=43\thex=34' <(sed -n 7p "$case_dir/received.txt")
press_return
wait_until 10 a_box_other_than "$first" || fatal "no second box (what was written) after the first was closed"
import -window "$(the_box)" "$case_dir/box-done.png"
press_return
wait_until 10 not_a_box || fatal "the second box did not close with Return"
check "the program runs on after the error" alive
check "the lamp is red: disconnected" lamp_is "255 0 0"
check "the port was given back" flock --nonblock --exclusive "$case_dir/COM1" true
screenshot "$case_dir/after.png"
kept=$(edits_difference "$case_dir/before.png" "$case_dir/after.png")
check "every line's text is kept ($kept pixels differ)" test "$kept" -le 40
click_control Button2  # disabled while disconnected: nothing is sent
sleep 0.5
check "the write button does nothing while disconnected (got $(frames) frames)" test "$(frames)" -eq 7
click_control Button4
wait_until 10 lamp_is "0 255 0" || fatal "connecting again did not turn the lamp green"
click_control Button2
wait_until 10 a_box || fatal "no question before writing the samples again"
press_other_answer
wait_until 20 frames_at_least 25 || fatal "writing again did not send its nine frames and the read-back"
check "writing again sends lines 1 to 8" \
  diff <(sed -n '10,17p' "$case_dir/received.txt" | cut -f3 | cut -c5-6) <(printf '3%d\n' 0 1 2 3 4 5 6 7)
check "and reads them back" diff <(sed -n '18,25p' "$case_dir/received.txt" | cut -f4) <(printf 'text=I%d\n' 0 1 2 3 4 5 6 7)
wait_until 10 a_box || fatal "no box after the write said what it did"
press_return
wait_until 10 not_a_box || fatal "the write's box did not close with Return"
click_control Button1
wait_until 10 dead || fatal "the program did not end with Закрыть"
status=0
wait "$tivlan_pid" || status=$?
tivlan_pid=""
check "Закрыть ends the program with exit code 0 (got $status)" test "$status" -eq 0
check "the port was released" flock --nonblock --exclusive "$case_dir/COM1" true
report 4000 "real program: status=0:1 @7 (Write, line 5), «Да» to the samples, Return on each box" \
  "the error's box, then what was written; 7 frames, none after; runs on, lamp red, port free, texts kept; reconnect and write: lines 1-8 sent and read back; exit code 0" \
  "box after ${shown_ms} ms, then the second; $(frames) frames in all; lamp red, texts kept ($kept pixels differ); exit code $status" "–" "${shown_ms} ms to the box"
end_case

# 2. Connecting: the status check reports no paper; two boxes, then the window is usable again.
start_case connect-error "status=2:0@1"
click_control Button4
wait_until 20 a_box || fatal "no message box came up for the printer's error"
first=$(the_box)
import -window "$first" "$case_dir/box-1.png"
press_return
wait_until 10 a_box_other_than "$first" || fatal "no second message box after the first was closed"
second=$(the_box)
import -window "$second" "$case_dir/box-2.png"
difference=$(compare -metric AE "$case_dir/box-1.png" "$case_dir/box-2.png" null: 2>&1 | cut -d' ' -f1)
check "the two boxes show different messages ($difference pixels differ)" test "${difference%%.*}" -gt 0
press_return
wait_until 10 not_a_box || fatal "the second box did not close with Return"
check "the lamp stays red" lamp_is "255 0 0"
check "the printer received one frame (got $(frames))" test "$(frames)" -eq 1
click_control Button4  # the fault hit the first frame only
wait_until 10 lamp_is "0 255 0"
connected=$?
check "the next connect turns the lamp green" test "$connected" -eq 0
click_control Button1
wait_until 10 dead || fatal "the program did not end with Закрыть"
status=0
wait "$tivlan_pid" || status=$?
tivlan_pid=""
check "Закрыть ends the program with exit code 0 (got $status)" test "$status" -eq 0
report 4010 "real program: status=2:0 @1 (Connect), Return on each box" \
  "two boxes in turn, each closed by Return; lamp red; the next connect turns it green; exit code 0" \
  "two different boxes ($difference pixels differ); lamp red; reconnect $([[ $connected -eq 0 ]] && echo green || echo FAILED); exit code $status" \
  "–" "–"
end_case

# 3. Connecting to a silent printer: how long until the operator hears of it.
# The stand-in was silent for the first frame only: the next rate's probe
# finds it, and the one box is the question naming both rates.
start_case connect-silence "silence@1"
started=$(now_ms)
click_control Button4
wait_until 20 a_box || fatal "no box came up for the silent printer"
shown_ms=$(($(now_ms) - started))
check "the question carries the title tivlan" box_titled "$tivlan_pid" tivlan
press_other_answer  # «Нет»
wait_until 10 not_a_box || fatal "the question did not close with «Нет»"
check "the lamp stays red" lamp_is "255 0 0"
check "the window still runs" alive
check "the probe reached the printer (got $(frames) frames)" test "$(frames)" -eq 2
report 4020 "real program: silence @1 (Connect), «Нет» to the rate found" \
  "one box after about 5.5 s: the question for 9600 baud, declined; lamp red; still running" \
  "question after ${shown_ms} ms, closed by «Нет»; lamp $(lamp_is '255 0 0' && echo red || echo other); $(alive && echo running || echo ended)" \
  "${shown_ms} ms (click to box)" "–"
end_case

# 4. A COM that leads to nothing: COM2 names a path that does not exist.
start_case not-found "status=1:3" 1  # COM2
click_control Button4
wait_until 10 a_box || fatal "no message box for a device that does not exist"
press_return
wait_until 10 not_a_box || fatal "the box did not close with Return"
logged=$(grep -c '^tivlan: ' "$case_dir/tivlan.log")
check "one line on standard error (got $logged)" test "$logged" -eq 1
check "it names COM2, its device and the cause" \
  grep -q "^tivlan: COM2 ($work/no-such-port-2) not opened at 19200 baud: not found: " "$case_dir/tivlan.log"
check "the lamp stays red" lamp_is "255 0 0"
check "nothing reached the printer" test "$(frames)" -eq 0
report 4030 "real program: COM2 leads to a path that does not exist" \
  "one box; one stderr line: COM2 (path) not opened at 19200 baud: not found: <system text>; lamp red" \
  "$(grep '^tivlan: ' "$case_dir/tivlan.log" | sed "s|$work/||")" "–" "–"
end_case

# 5. Permission: the stand-in's pty belongs to root with mode 0600, the program runs as nobody.
if [[ $(id -u) -eq 0 ]] && command -v setpriv >/dev/null; then
  only_root_may_open() { chmod 0600 "$(head -1 "$case_dir/sim.out")"; }
  before_start=only_root_may_open
  reach=$(reachable_folder) || fatal "no folder that nobody may enter"
  program=$(reachable_copy "$reach" "$tivlan") || fatal "the program could not be copied for nobody"
  mapfile -t sanitizer_options < <(reachable_sanitizer_options "$reach")
  mkdir -m 0755 "$reach/permission"
  com1=$reach/permission/COM1
  run_as=(setpriv --reuid=nobody --regid=nogroup --clear-groups
    env XDG_RUNTIME_DIR=/tmp/runtime-nobody-e2e "${sanitizer_options[@]}")
  start_case permission "status=1:3"
  before_start="" run_as=() program="" com1=""
  click_control Button4
  wait_until 10 a_box || fatal "no message box for a port the user may not open"
  press_return
  wait_until 10 not_a_box || fatal "the box did not close with Return"
  check "the permission is named on standard error" \
    grep -q "^tivlan: COM1 ($reach/permission/COM1) not opened at 19200 baud: permission denied: " "$case_dir/tivlan.log"
  check "the lamp stays red" lamp_is "255 0 0"
  check "nothing reached the printer" test "$(frames)" -eq 0
  report 4040 "real program as nobody: COM1 leads to a pty only root may open" \
    "one box; one stderr line: COM1 (path) not opened at 19200 baud: permission denied: <system text>; lamp red" \
    "$(grep '^tivlan: ' "$case_dir/tivlan.log" | sed "s|$reach/||")" "–" "–"
  end_case
else
  echo "skipped: the permission case needs root and setpriv"
fi

exit $((failures > 0))
