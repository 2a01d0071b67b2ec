#!/usr/bin/env bash
# Every way out closes the port as «Закрыть» does: the real program, connected
# to the stand-in under a real window manager (openbox) in a desktop session
# (the tests' own session manager), is closed by the window manager's close
# request (what its close button sends), by Alt+F4, by the end of the session
# (the user logs out), and by SIGTERM, SIGINT and SIGHUP, also while a
# question or a message box is open (nobody answers it: the box closes, a
# question as «Нет»). Each time the program ends with exit code 0
# and the port is released: another program can lock it at once, and (run as
# root, with setpriv) a user without root's privileges can open it, so no
# exclusive-use flag stayed on the device that the stand-in keeps open.
#   close_e2e.sh TIVLAN SIM WORKDIR SESSION_MANAGER
set -uo pipefail
tivlan=$1 sim=$2 work=$3 session_manager=$4
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=../support/checks.sh
source "$here/../support/checks.sh"
# shellcheck source=../../scripts/lib/window-driver.sh
source "$here/../../scripts/lib/window-driver.sh"

rm -rf "$work"
mkdir -p "$work"
use_lsan_suppressions "$here/../lsan.supp"
sim_pid="" tivlan_pid="" WM_PID="" sm_pid="" XVFB_PID=""
cleanup() { stop_started "$tivlan_pid" "$sim_pid" "$WM_PID" "$sm_pid" "$XVFB_PID"; }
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
"$session_manager" >"$work/session.out" 2>"$work/session.log" &
sm_pid=$!
wait_until 10 test -s "$work/session.out" || fatal "the session manager did not start"
SESSION_MANAGER=$(head -1 "$work/session.out")
export SESSION_MANAGER

frames() { wc -l <"$work/received.txt"; }
alive() { kill -0 "$tivlan_pid" 2>/dev/null; }
dead() { ! alive; }
port_free() { flock --nonblock --exclusive "$work/COM1" true; }
# Opening the port as the user nobody: refused while the exclusive-use flag is
# on (root is let through regardless). Nobody opens the device that the link
# $work/COM1 leads to: the link lies in the build tree, which may be below a
# folder that nobody may enter.
as_nobody=()
device=$(head -1 "$work/sim.out")
if [[ $(id -u) -eq 0 ]] && command -v setpriv >/dev/null; then
  as_nobody=(setpriv --reuid=nobody --regid=nogroup --clear-groups)
  chmod 0666 "$device"
fi
# shellcheck disable=SC2016 # $1 is the inner shell's argument
opens_unprivileged() { "${as_nobody[@]}" sh -c 'exec 3<>"$1"' opener "$device" 2>/dev/null; }

# close_by NAME COMMAND...: connect, run the command, expect a clean end.
close_by() {
  local name=$1
  shift
  "$tivlan" >"$work/tivlan.log" 2>&1 &
  tivlan_pid=$!
  find_window "$tivlan_pid" || fatal "$name: the window did not appear"
  choose_item "$tivlan_pid" ComboBox1 0  # COM1
  choose_item "$tivlan_pid" ComboBox2 1  # 19200
  local before
  before=$(frames)
  click_control Button4
  wait_until 10 lamp_is "0 255 0" || fatal "$name: the lamp did not turn green after connecting"
  check "$name: connected, the port is held" test "$(port_free && echo free)" != free
  "$@"
  wait_until 10 dead || fatal "$name: the program did not end"
  local status=0
  wait "$tivlan_pid" || status=$?
  tivlan_pid=""
  check "$name: exit code 0 (got $status)" test "$status" -eq 0
  check "$name: the port is released, another program locks it" port_free
  if [[ ${#as_nobody[@]} -gt 0 ]]; then
    check "$name: a user without privileges opens it" opens_unprivileged
  fi
  local sent=$(($(frames) - before))
  check "$name: the frames sent are the connect's status check and $((${extra_frames:-0})) more (got $sent)" \
    test "$sent" -eq $((1 + ${extra_frames:-0}))
}

# The names below are looked up when the way out is taken, once the window is there.
wm_close() { wmctrl -i -c "$WINDOW_ID"; }
alt_f4() {
  xdotool windowactivate --sync "$WINDOW_ID" >/dev/null 2>&1 || true
  xdotool key --clearmodifiers alt+F4
}
send() { kill "-$1" "$tivlan_pid"; }
# The user logs out: the session manager asks every program of the session
# to save itself for the shutdown, once the program has joined the session.
joined() { test "$(grep -c '^registered ' "$work/session.log")" -gt "$(grep -c '^closed ' "$work/session.log")"; }
end_session() {
  wait_until 10 joined || fatal "the program did not join the session"
  kill -USR1 "$sm_pid"
}
close_by "the window manager's close request" wm_close
close_by "Alt+F4" alt_f4
close_by "the end of the session" end_session
for signal in TERM INT HUP; do
  close_by "SIG$signal" send "$signal"
done

# A signal while a box is open: the edits hold the samples, so «Запрограммировать»
# asks first; the signal answers «Нет» (nothing is sent) and ends the program.
box_up() { box_open "$tivlan_pid"; }
frames_at_least() { (($(frames) >= $1)); }
during_question() {
  click_control Button2
  wait_until 10 box_up || fatal "SIG$1 during a question: no question came"
  send "$1"
}
# «Да», the write and its read-back (17 frames after the connect's; close_by's before
# counts from before the connect), then its box: the signal closes it.
during_box() {
  click_control Button2
  wait_until 10 box_up || fatal "SIG$1 during a box: no question came"
  press_other_answer
  wait_until 30 frames_at_least $((before + 18)) || fatal "SIG$1 during a box: the write did not go out"
  wait_until 10 box_up || fatal "SIG$1 during a box: no box said what the write did"
  send "$1"
}
for signal in TERM INT HUP; do
  close_by "SIG$signal while the samples question is open" during_question "$signal"
done
extra_frames=17 close_by "SIGTERM while the write's box is open" during_box TERM

exit $((failures > 0))
