#!/usr/bin/env bash
# End to end: choose a port and a baud rate, connect (the lamp turns green);
# writing the sample texts asks first («Нет» sends nothing); «Да» writes the
# default lines, reads them back and says so in a box; check the exact
# Windows-1251 bytes the printer received; type into a line and read (the
# question, «Нет», then «Да»: the printer's lines again); connect to a
# printer at 9600 baud chosen at 19200: the other rates are tried quietly,
# one question comes and «Да» connects at 9600; close with «Закрыть», check the exit code and that the
# port was released. Every box and question is titled tivlan.
# In the user's LANGUAGE (ru: LANG=ru_RU.UTF-8, uk: LANG=uk_UA.UTF-8, the
# other language variables unset): the window's title and buttons, every
# box's message, every question's two buttons and the lines read back are
# read as a screen reader reads them (the accessibility bus) and must be the
# catalogue's (po/uk.po) forms.
#   window_e2e.sh TIVLAN SIM WORKDIR [ru|uk]
set -uo pipefail
tivlan=$1 sim=$2 work=$3 language=${4:-ru}
here=$(cd "$(dirname "$0")" && pwd)
case $language in
  ru) locale=ru_RU.UTF-8 ;;
  uk) locale=uk_UA.UTF-8 ;;
  *) echo "window_e2e.sh: no language '$language' (ru or uk)" >&2 && exit 2 ;;
esac
# shown RUSSIAN [VALUE...]: what the window shows for RUSSIAN in this run's language.
shown() { /usr/bin/python3 "$here/shown_text.py" "$here/../../po/uk.po" "$language" "$@"; }
# shellcheck source=../support/checks.sh
source "$here/../support/checks.sh"
# shellcheck source=../../scripts/lib/window-driver.sh
source "$here/../../scripts/lib/window-driver.sh"
use_lsan_suppressions "$here/../lsan.supp"

rm -rf "$work"
mkdir -p "$work"
use_lsan_suppressions "$here/../lsan.supp"
sim_pid="" sim2_pid="" tivlan_pid="" XVFB_PID="" TEXT_BUS_PIDS=""
# shellcheck disable=SC2086  # TEXT_BUS_PIDS is a list
cleanup() { stop_started "$tivlan_pid" "$sim_pid" "$sim2_pid" $TEXT_BUS_PIDS "$XVFB_PID"; }
trap cleanup EXIT
fatal() {
  echo "FAILED: $*"
  [[ -f $work/tivlan.log ]] && sed 's/^/  tivlan: /' "$work/tivlan.log"
  exit 1
}

load_layout "${TIVLAN_WINDOW_LAYOUT:-}" || fatal "no window layout"
# The layout tool prints the caption as the program holds it: find the window by the one shown.
WINDOW_TITLE=$(shown "$WINDOW_TITLE")

no_real_ports "$work" 3
export TIVLAN_COM1="$work/COM1" TIVLAN_COM2="$work/COM2"

"$sim" --link "$work/COM1" --record "$work/received.txt" --line '3=stored before' >"$work/sim.out" 2>"$work/sim.log" &
sim_pid=$!
wait_until 10 test -s "$work/sim.out" || fatal "the stand-in did not start"
"$sim" --link "$work/COM2" --baud 9600 --record "$work/com2.txt" >"$work/sim2.out" 2>"$work/sim2.log" &
sim2_pid=$!
wait_until 10 test -s "$work/sim2.out" || fatal "the second stand-in did not start"
start_xvfb || fatal "no X server"
start_text_bus || fatal "no accessibility bus to read the window's texts"

env -u LC_ALL -u LC_MESSAGES -u LANGUAGE LANG="$locale" "$tivlan" >"$work/tivlan.log" 2>&1 &
tivlan_pid=$!
find_window "$tivlan_pid" || fatal "the window did not appear"
check "the window is titled «$WINDOW_TITLE» (got «$(xdotool getwindowname "$WINDOW_ID")»)" \
  test "$(xdotool getwindowname "$WINDOW_ID")" == "$WINDOW_TITLE"
# texts_are DESCRIPTION ACTUAL_COMMAND RUSSIAN...: the lines ACTUAL_COMMAND prints are each RUSSIAN as shown.
texts_are() {
  local what=$1 actual=$2 text expected=""
  shift 2
  for text in "$@"; do
    expected+="$(shown "$text")"$'\n'
  done
  check "$what" diff <("$actual") <(printf '%s' "$expected")
}
# box_says DESCRIPTION RUSSIAN [VALUE...]: the box up says RUSSIAN, as shown, with its VALUEs.
# (A box reaches the accessibility bus a moment after its window shows.)
box_message() { box_text | sed '/^$/d'; }
box_message_is() { [[ $(box_message) == "$1" ]]; }
box_says() {
  local what=$1 expected
  shift
  expected=$(shown "$@")
  wait_until 5 box_message_is "$expected" || true
  check "$what" diff <(box_message) <(printf '%s\n' "$expected")
}
# The buttons of the box up, as laid out.
box_buttons() { window_texts "alert message" | sed -n 's/^ *push button\t//p'; }
texts_are "the window's buttons" button_captions Закрыть Запрограммировать Прочитать Подключить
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
received() { wc -l <"$work/received.txt"; }
a_box() { box_open "$tivlan_pid"; }
not_a_box() { no_box "$tivlan_pid"; }
a_box_other_than() { box_other_than "$tivlan_pid" "$1"; }

# The edits still hold the window's sample texts: the write asks first, and
# Return answers «Нет» (the button the keyboard starts on): nothing is sent.
click_control Button2  # Запрограммировать
wait_until 10 a_box || fatal "no question before writing the sample texts"
check "the question carries the title tivlan" box_titled "$tivlan_pid" tivlan
box_says "the question names the sample texts" \
  "В полях образцы текста, а не заголовок этого магазина. Записать их в принтер?"
texts_are "the question's buttons" box_buttons Да Нет
press_return
wait_until 10 not_a_box || fatal "the question did not close with Return"
sleep 0.5
check "«Нет» sends nothing (got $(received) frames)" test "$(received)" -eq 1
check "the lamp stays green" lamp_is "0 255 0"

# «Да»: the eight lines, their read-back, and one box that says what was done.
click_control Button2
wait_until 10 a_box || fatal "no question before writing the sample texts"
press_other_answer
wait_until 30 received_at_least 18 || fatal "writing did not send its nine frames and the read-back"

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
check "the write read the eight lines back" \
  diff <(sed -n '11,18p' "$work/received.txt" | cut -f4) <(printf 'text=I%d\n' 0 1 2 3 4 5 6 7)
wait_until 10 a_box || fatal "no box said what the write did"
check "the write's box carries the title tivlan" box_titled "$tivlan_pid" tivlan
box_says "the write's box says the eight lines were written and checked" "Записаны и проверены строки 1–8."
texts_are "the write's box has one button, OK" box_buttons OK
import -window "$(box_id "$tivlan_pid")" "$work/box-written.png"
press_return
wait_until 10 not_a_box || fatal "the write's box did not close with Return"
check "the lamp stays green after a write that checked out" lamp_is "0 255 0"

# Change a line in the window only: reading must bring the printer's (empty) line back.
click_control Edit8
xdotool type --delay 20 "not in the printer"
edits_differ_more_than() { screenshot "$work/now.png" && (($(edits_difference "$work/start.png" "$work/now.png") > $1)); }
edits_differ_at_most() { screenshot "$work/now.png" && (($(edits_difference "$work/start.png" "$work/now.png") <= $1)); }
wait_until 5 edits_differ_more_than 100 || true
screenshot "$work/typed.png"
check "the typed text shows in the window" test "$(edits_difference "$work/start.png" "$work/typed.png")" -gt 100

# The read would replace the typed line: it asks first; «Нет» reads nothing.
click_control Button3  # Прочитать
wait_until 10 a_box || fatal "no question before reading over a typed line"
check "the read's question carries the title tivlan" box_titled "$tivlan_pid" tivlan
box_says "the read's question names the typed line" \
  "Прочитанные строки заменят введённый текст в строке {1}. Прочитать?" 8
texts_are "the read's question's buttons" box_buttons Да Нет
press_return
wait_until 10 not_a_box || fatal "the read's question did not close with Return"
sleep 0.5
check "«Нет» reads nothing (got $(received) frames)" test "$(received)" -eq 18
screenshot "$work/kept.png"
check "the typed text is kept" test "$(edits_difference "$work/start.png" "$work/kept.png")" -gt 100

click_control Button3
wait_until 10 a_box || fatal "no question before reading over a typed line"
press_other_answer  # «Да»
wait_until 30 received_at_least 27 || fatal "reading did not send its nine frames"
check "reading asked for lines I0 to I7" \
  diff <(sed -n '20,27p' "$work/received.txt" | cut -f4) <(printf 'text=I%d\n' 0 1 2 3 4 5 6 7)
# A caret may blink in one of the edits: a few pixels may differ, a line of text would not.
wait_until 5 edits_differ_at_most 40 || true
screenshot "$work/after-read.png"
check "the lines read back show the default texts again" \
  test "$(edits_difference "$work/start.png" "$work/after-read.png")" -le 40
check "a read that went through shows no box" not_a_box
edit_texts() { window_texts | sed -n 's/^ *text\t[^\t]*\t//p'; }
check "the window shows the lines the printer holds" \
  diff <(edit_texts) <(printf '%s\n' "У К Р А Ї Н А" "м. К и ї в" 'ДП "Компанія "SOLVA"' "тел. 123-45-67" "" "" "" "")

# COM2's printer runs at 9600 baud. Connecting at 19200 hears nothing: the
# other rates are tried first, quietly, and the one box that comes is the
# question naming both rates (no «Таймаут» before it: a Return on that box
# would leave the lamp red); Return answers «Да» and the window connects at 9600.
click_control Button4  # Отключить
wait_until 10 lamp_is "255 0 0" || fatal "the lamp did not turn red after disconnecting"
choose_item "$tivlan_pid" ComboBox1 0  # one item on from COM1: COM2
click_control Button4
wait_until 20 a_box || fatal "no question for the silent printer at 19200 baud"
check "the rate question carries the title tivlan" box_titled "$tivlan_pid" tivlan
box_says "the rate question names both rates" \
  "На скорости {1} бод принтер не ответил; он отвечает на {2} бод. Подключиться на этой скорости?" 19200 9600
texts_are "the rate question's buttons" box_buttons Да Нет
press_return  # «Да»
wait_until 10 lamp_is "0 255 0" || fatal "the first box was not the rate question: the lamp did not turn green"
check "COM2's printer heard the probe and the connect at 9600 baud, nothing else" \
  test "$(grep -c $'\tcmd=74\t' "$work/com2.txt")" -eq 2
check "no box is left up" not_a_box

click_control Button1  # Закрыть
status=0
wait "$tivlan_pid" || status=$?
tivlan_pid=""
check "tivlan exits with code 0 (got $status)" test "$status" -eq 0
check "the port was released" flock --nonblock --exclusive "$work/COM2" true

echo "screenshots: $work/connected.png $work/after-read.png $work/box-written.png"
exit $((failures > 0))
