#!/usr/bin/env bash
# End to end under Wine: the real tivlan.exe in the Wine lab's X server,
# driven by mouse clicks and key presses, against the Linux printer stand-in
# on COM1. Choose COM1 and 19200 from the lists, connect (the lamp turns
# green); writing the sample texts asks first, and «Нет» sends nothing; type
# into line 1, write the lines (no question now), check the Windows-1251
# bytes the printer received and the read-back, close the box that says what
# was done; change a line in the window, read (the question, «Нет»: nothing
# read; «Да»: the window shows the printer's lines again). A printer at 9600
# baud behind COM7, connected to at 19200: the other rates are tried, and
# «Да» connects at 9600. Close with «Закрыть»: exit code 0. What is typed
# into a line is held to 36 characters of Windows-1251. Before that, a
# connect to a printer that refuses shows its message boxes. Every box and
# question is titled tivlan and answers in «Да» and «Нет».
#   window_e2e.sh TIVLAN_EXE [SCREENSHOT]   (run by CTest inside scripts/windows/test.sh)
# SCREENSHOT, when given, receives the window once connected.
set -uo pipefail
tivlan=$1 keep_shot=${2:-}
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=../support/checks.sh
source "$here/../support/checks.sh"
# shellcheck source=../../scripts/lib/window-driver.sh
source "$here/../../scripts/lib/window-driver.sh"

: "${TIVLAN_LAB_DIR:?run through scripts/windows/test.sh, which sets up the Wine lab}"
work=$TIVLAN_LAB_DIR/window
record=$TIVLAN_LAB_DIR/printer.rec
rm -rf "$work"
mkdir -p "$work"

tivlan_pid="" com7_pid=""
cleanup() { stop_started "$tivlan_pid" "$com7_pid"; }
trap cleanup EXIT
fatal() {
  echo "FAILED: $*"
  exit 1
}

load_layout "${TIVLAN_WINDOW_LAYOUT:-}" || fatal "no window layout"
read -r -a lamp_rect <<<"${CONTROL_RECT[Shape1]}"
read -r -a lamp_centre <<<"${CONTROL_CENTRE[Shape1]}"
IFS='x+' read -r edits_width edits_height edits_left edits_top <<<"$EDITS_AREA"

# The record holds the frames of the tests before this one: look only past them.
skip=$(wc -l <"$record")
received() { tail -n +"$((skip + 1))" "$record"; }
received_at_least() { (($(received | wc -l) >= $1)); }

wine "$tivlan" >"$work/tivlan.log" 2>&1 &
tivlan_pid=$!

# Without a window manager, Wine draws the frame inside the X window itself:
# the client area's place in it is found from the lamp: its red inside first
# shows on the row below its outline, 7 pixels right of its left side (past
# the rounded corner).
shot() { import -window "$WINDOW_ID" "$1"; }
find_wine_window() {
  WINDOW_ID=$(xdotool search --onlyvisible --name "$WINDOW_TITLE" 2>/dev/null | head -1)
  [[ -n $WINDOW_ID ]]
}
wait_until 30 find_wine_window || fatal "the window did not appear"
lamp_found() {
  shot "$work/first.png" &&
    LAMP=$(convert "$work/first.png" -alpha off -fill black +opaque 'rgb(255,0,0)' -format '%@' info: 2>/dev/null) &&
    [[ $LAMP =~ ^[1-9][0-9]*x[1-9][0-9]*\+[0-9]+\+[0-9]+$ ]]  # 0x0: not painted yet
}
wait_until 10 lamp_found || fatal "no red lamp in the window"
IFS='x+' read -r _ _ lamp_x lamp_y <<<"$LAMP"
client_x=$((lamp_x - lamp_rect[0] - 7)) client_y=$((lamp_y - lamp_rect[1] - 1))
eval "$(xdotool getwindowgeometry --shell "$WINDOW_ID")"
WINDOW_X=$((X + client_x)) WINDOW_Y=$((Y + client_y))  # click_control works in client coordinates
echo "window at $X,$Y; client area at +$client_x+$client_y"

pixel() {  # pixel FILE X Y, in client coordinates
  pixel_rgb "$1" $(($2 + client_x)) $(($3 + client_y))
}
lamp_is() {
  shot "$work/lamp.png" && [[ $(pixel "$work/lamp.png" "${lamp_centre[0]}" "${lamp_centre[1]}") == "$1" ]]
}
edits_shot_differs() {  # edits_shot_differs A B: pixels that differ in the edits of lines 2 to 8
  local a=$work/a.png b=$work/b.png
  local area="${edits_width}x${edits_height}+$((edits_left + client_x))+$((edits_top + client_y))"
  convert "$1" -crop "$area" +repage "$a"
  convert "$2" -crop "$area" +repage "$b"
  compare -metric AE "$a" "$b" null: 2>&1 | cut -d' ' -f1
}

check "the lamp starts red" lamp_is "255 0 0"
shot "$work/start.png"

# A drop-down list opens under its box: items of 13 pixels from the box's foot.
# Wine shows the list as an X window of its own.
visible_count() { xdotool search --onlyvisible --name '' 2>/dev/null | wc -l; }
choose() {  # choose CONTROL INDEX
  local xy rect before
  read -r -a xy <<<"${CONTROL_CENTRE[$1]}"
  read -r -a rect <<<"${CONTROL_RECT[$1]}"
  before=$(visible_count)
  click_control "$1"
  wait_until 5 test "$(visible_count)" -gt "$before" || fatal "the list of $1 did not drop down"
  click_at $((WINDOW_X + xy[0])) $((WINDOW_Y + rect[1] + rect[3] + 13 * $2 + 6))
}
# A printer that refuses: two message boxes, titled with the program's
# name, one for the result and one for the failed connect; the lamp stays red.
box_shows() { BOX=$(xdotool search --onlyvisible --name '^tivlan$' 2>/dev/null | head -1) && [[ -n $BOX ]]; }
box_gone() { ! xdotool search --onlyvisible --name '^tivlan$' 2>/dev/null | grep -qx "$BOX"; }  # this box
# Its caption bar takes the focus, then Return presses the button the
# keyboard starts on (a message box's OK, a question's default answer), or
# Tab and Space the other answer of a question: close_box [other]
close_box() {
  local X=0 Y=0 WIDTH=0
  local keys=(Return)
  [[ ${1:-} == other ]] && keys=(Tab space)
  for _ in 1 2 3; do
    eval "$(xdotool getwindowgeometry --shell "$BOX")"
    click_at $((X + WIDTH / 2)) $((Y + 8)) && xdotool key "${keys[@]}"
    wait_until 3 box_gone && return 0
  done
  return 1
}
choose ComboBox1 2  # COM3: refuses every frame
choose ComboBox2 1  # 19200
click_control Button4  # Подключить
for message in "Ошибка приема команды" "Ошибка подключения!"; do
  if wait_until 15 box_shows; then
    echo "ok: a message box titled tivlan ($message)"
    close_box || fatal "the message box did not close"
  else
    check "a message box titled tivlan ($message)" false
  fi
done
check "the lamp stays red after a refused connect" lamp_is "255 0 0"

choose ComboBox1 0  # COM1
click_control Button4  # Подключить
wait_until 15 lamp_is "0 255 0" || fatal "the lamp did not turn green after connecting"
# The refused exchange on COM3 took the first sequence number.
check "connecting sent the status command" test "$(received | head -n1)" == $'seq=22\tcmd=74\thex=57\ttext=W'

shot "$work/connected.png"
if [[ -n $keep_shot ]]; then
  cp "$work/connected.png" "$keep_shot"
fi

# Every edit still holds its sample text: the write asks, and Return answers «Нет».
click_control Button2  # Запрограммировать
if wait_until 15 box_shows; then
  echo "ok: a question titled tivlan before writing the samples"
  shot "$work/connected-question.png"
  close_box || fatal "the question did not close with Return"
else
  check "a question titled tivlan before writing the samples" false
fi
sleep 0.5
check "«Нет» sends nothing (got $(received | wc -l) frames)" test "$(received | wc -l)" -eq 1

# Typing is held to 36 characters, and a character Windows-1251 cannot carry
# is refused: line 1 holds 13, the Cyrillic letter goes in, the a-umlaut and
# the ideograph take no place, and 22 of the 30 letters after them fit.
click_control Edit1
xdotool key End
# Letters outside the keyboard map are typed through a key xdotool remaps for
# each one; slowly, so that the remapping has reached Wine before the key.
xdotool type --delay 150 "äш日"
xdotool type --delay 20 "$(printf 'x%.0s' {1..30})"
click_control Button2  # Запрограммировать: a line was typed into, so no question
wait_until 30 received_at_least 18 || fatal "writing did not send its nine frames and the read-back"
expected_writes=$(
  cat <<HEX
cmd=74	hex=57
cmd=43	hex=30d320ca20d020c020af20cd20c0f8$(printf '78%.0s' {1..22})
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
  diff <(received | sed -n '2,10p' | cut -f2,3) <(printf '%s\n' "$expected_writes")
check "the write read the eight lines back" \
  diff <(received | sed -n '11,18p' | cut -f4) <(printf 'text=I%d\n' 0 1 2 3 4 5 6 7)
if wait_until 15 box_shows; then
  echo "ok: a box titled tivlan says what the write did"
  close_box || fatal "the write's box did not close"
else
  check "a box titled tivlan says what the write did" false
fi
check "the lamp stays green after a write that checked out" lamp_is "0 255 0"

# Change a line in the window only: reading must bring the printer's (empty) line back.
click_control Edit8
xdotool type --delay 30 "not in the printer"
typed_shows() { shot "$work/typed.png" && (($(edits_shot_differs "$work/start.png" "$work/typed.png") > 100)); }
check "the typed text shows in the window" wait_until 5 typed_shows

# The read would replace the typed line: it asks; Return answers «Нет».
click_control Button3  # Прочитать
if wait_until 15 box_shows; then
  echo "ok: a question titled tivlan before reading over a typed line"
  close_box || fatal "the read's question did not close with Return"
else
  check "a question titled tivlan before reading over a typed line" false
fi
sleep 0.5
check "«Нет» reads nothing (got $(received | wc -l) frames)" test "$(received | wc -l)" -eq 18
check "the typed text is still there" typed_shows
click_control Button3
wait_until 15 box_shows || fatal "no question before reading over a typed line"
close_box other || fatal "the read's question did not take «Да»"
wait_until 30 received_at_least 27 || fatal "reading did not send its nine frames"
check "reading asked for lines I0 to I7" \
  diff <(received | sed -n '20,27p' | cut -f4) <(printf 'text=I%d\n' 0 1 2 3 4 5 6 7)
# A caret may blink in one of the edits: a few pixels may differ, a line of text would not.
read_back() { shot "$work/after-read.png" && (($(edits_shot_differs "$work/start.png" "$work/after-read.png") <= 40)); }
check "the lines read back show the default texts again" wait_until 5 read_back
check "the lamp is green (clLime) while connected" lamp_is "0 255 0"

# A printer at 9600 baud behind COM7, chosen at 19200: the other rates are
# tried first, quietly, and the one box is the question naming both rates;
# Return answers «Да» and the window connects at 9600.
: "${TIVLAN_LAB_SIM:?the Wine lab names its printer stand-in}"
"$TIVLAN_LAB_SIM" --link "$TIVLAN_LAB_DIR/com7" --baud 9600 --record "$work/com7.rec" \
  >"$work/com7.out" 2>"$work/com7.log" &
com7_pid=$!
wait_until 10 test -L "$TIVLAN_LAB_DIR/com7" || fatal "the stand-in for COM7 did not start"
click_control Button4  # Отключить
wait_until 10 lamp_is "255 0 0" || fatal "the lamp did not turn red after disconnecting"
# Six items on from COM1, by the keyboard in the dropped-down list: far down
# the list, Wine's items are not 13 pixels apart to the pixel.
before=$(visible_count)
click_control ComboBox1
wait_until 5 test "$(visible_count)" -gt "$before" || fatal "the list of ComboBox1 did not drop down"
xdotool key Down Down Down Down Down Down Return
check "COM7 is chosen" wait_until 5 test "$(visible_count)" -eq "$before"
click_control Button4  # Подключить
if wait_until 20 box_shows; then
  echo "ok: a box titled tivlan (На скорости 19200 бод принтер не ответил; он отвечает на 9600 бод…)"
  close_box || fatal "the box did not close"
else
  check "a box titled tivlan (the rate question)" false
fi
# Had «Таймаут» come first, its Return would leave the lamp red.
check "the lamp turns green at the rate found" wait_until 15 lamp_is "0 255 0"
check "COM7's printer heard the probe and the connect at 9600 baud" test "$(grep -c $'\tcmd=74\t' "$work/com7.rec")" -eq 2

click_control Button1  # Закрыть
status=0
wait "$tivlan_pid" || status=$?
tivlan_pid=""
check "tivlan.exe exits with code 0 (got $status)" test "$status" -eq 0
stop_started "$com7_pid"  # COM7 leads nowhere again, for the tests after this one
com7_pid=""

echo "screenshot: $work/after-read.png"
exit $((failures > 0))
