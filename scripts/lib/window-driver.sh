# shellcheck shell=bash
# Drives the Tivlan window in an X server as a person would: mouse clicks and
# key presses through xdotool, screenshots through ImageMagick. Sourced by the
# demo (scripts/run.sh) and the end-to-end tests.
#
# The controls' places come from the window's own layout table, printed by
# tivlan-window-layout (client coordinates); load_layout reads them. Under a
# bare X server without a window manager the client area starts at the
# window's position.

WINDOW_TITLE=""
declare -A CONTROL_CENTRE=()  # control -> "x y" of its centre in the window
declare -A CONTROL_RECT=()    # control -> "left top width height" in the window
EDITS_AREA=""                 # geometry of the edits of lines 2 to 8, for ImageMagick

# Reads the window's layout from the layout tool (tivlan-window-layout; the
# CTest tests name it in TIVLAN_WINDOW_LAYOUT): load_layout TOOL. Fails when
# the tool is missing or prints no control that the driver needs.
load_layout() {
  local tool=$1 layout name left top width height caption
  if [[ -z $tool || ! -x $tool ]]; then
    echo "load_layout: no layout tool (tivlan-window-layout) at '${tool}'" >&2
    return 1
  fi
  layout=$("$tool") || return 1
  CONTROL_CENTRE=()
  CONTROL_RECT=()
  while read -r name left top width height; do
    CONTROL_RECT[$name]="$left $top $width $height"
    CONTROL_CENTRE[$name]="$((left + width / 2)) $((top + height / 2))"
  done < <(sed 1d <<<"$layout")
  read -r _ _ _ caption <<<"$(head -1 <<<"$layout")"
  WINDOW_TITLE=$caption
  local control
  for control in ComboBox1 ComboBox2 Shape1 Button1 Button2 Button3 Button4 Edit1 Edit2 Edit8; do
    if [[ -z ${CONTROL_RECT[$control]:-} ]]; then
      echo "load_layout: the layout has no $control" >&2
      return 1
    fi
  done
  # The edits of lines 2 to 8 (Edit1 holds the keyboard focus at start, and its caret blinks).
  local edit2 edit8
  read -r -a edit2 <<<"${CONTROL_RECT[Edit2]}"
  read -r -a edit8 <<<"${CONTROL_RECT[Edit8]}"
  EDITS_AREA="$((edit8[0] + edit8[2] - edit2[0] + 1))x$((edit8[1] + edit8[3] - edit2[1] + 1))+${edit2[0]}+${edit2[1]}"
}

# Waits until a command succeeds: wait_until SECONDS COMMAND...
wait_until() {
  local seconds=$1
  shift
  local deadline=$((SECONDS + seconds))
  until "$@"; do
    if ((SECONDS >= deadline)); then
      return 1
    fi
    sleep 0.05
  done
}

# Starts Xvfb on a free display; sets DISPLAY and XVFB_PID. Xvfb picks the
# display itself (-displayfd), so that tests starting at the same moment never
# share one. -noreset: by default the server resets when its last client
# leaves, and a program that connects during the reset (tivlan checks the
# display with a connection of its own just before the window's) is refused.
start_xvfb() {
  local number
  number=$(mktemp)
  Xvfb -displayfd 3 -noreset -screen 0 1024x768x24 -nolisten tcp 3>"$number" >/dev/null 2>&1 &
  XVFB_PID=$!
  if wait_until 10 test -s "$number"; then
    DISPLAY=":$(head -1 "$number")"
    export DISPLAY
    rm -f "$number"
    if wait_until 10 xdpyinfo >/dev/null 2>&1; then
      return 0
    fi
  fi
  rm -f "$number"
  kill "$XVFB_PID" 2>/dev/null
  echo "could not start Xvfb" >&2
  return 1
}

# Starts openbox on DISPLAY, with HOME=FOLDER and its log there, and waits until it manages the
# screen; sets WM_PID. start_window_manager FOLDER
start_window_manager() {
  HOME=$1 openbox --sm-disable >"$1/openbox.log" 2>&1 &
  # shellcheck disable=SC2034  # the caller ends it
  WM_PID=$!
  wait_until 10 wmctrl -m >/dev/null 2>&1
}

# Finds the window of process PID; sets WINDOW_ID, WINDOW_X, WINDOW_Y. A minute: on a small machine
# busy with builds and other tests a window has been seen to take more than 20 s to appear.
find_window() {
  local pid=$1 id=""
  local deadline=$((SECONDS + 60))
  while [[ -z $id ]]; do
    id=$(xdotool search --onlyvisible --pid "$pid" --name "$WINDOW_TITLE" 2>/dev/null | head -1)
    if [[ -z $id ]]; then
      ((SECONDS >= deadline)) && return 1
      kill -0 "$pid" 2>/dev/null || return 1
      sleep 0.05
    fi
  done
  WINDOW_ID=$id
  # The client area's place on the screen. xwininfo's absolute position holds
  # with a window manager's frame around the window too (xdotool's
  # getwindowgeometry adds the frame's offset once more).
  local info
  info=$(xwininfo -id "$id") || return 1
  WINDOW_X=$(sed -n 's/^ *Absolute upper-left X: *//p' <<<"$info")
  WINDOW_Y=$(sed -n 's/^ *Absolute upper-left Y: *//p' <<<"$info")
}

# True when the pointer rests at screen position X Y: pointer_at X Y
pointer_at() {
  local location
  location=$(xdotool getmouselocation) || return 1
  [[ $location == "x:$1 y:$2 "* ]]
}

# Clicks at screen position X Y: click_at X Y. The pointer is moved and then
# checked where it is: xdotool's --sync waits for a motion event, which never
# comes when the pointer already rests on the spot.
click_at() {
  xdotool mousemove "$1" "$2"
  wait_until 5 pointer_at "$1" "$2" || return 1
  xdotool click 1
}

# Clicks the centre of a control.
click_control() {
  local xy
  read -r -a xy <<<"${CONTROL_CENTRE[$1]}"
  click_at $((WINDOW_X + xy[0])) $((WINDOW_Y + xy[1]))
}

# Counts the visible windows of the process (the main window, plus a popup or a message box).
visible_windows() { xdotool search --onlyvisible --pid "$1" 2>/dev/null | wc -l; }

# Picks item INDEX (0-based) of a drop-down list that has no selection yet:
# a click gives it the focus (and opens its list, closed again with Escape),
# then each Down moves one item on.
choose_item() {
  local pid=$1 control=$2 index=$3 k
  click_control "$control"
  wait_until 5 test "$(visible_windows "$pid")" -ge 2 || true
  xdotool key Escape
  wait_until 5 test "$(visible_windows "$pid")" -le 1
  for ((k = 0; k <= index; k++)); do
    xdotool key Down
  done
}

screenshot() { import -window "$WINDOW_ID" "$1"; }

# "R G B" of the pixel at window coordinates: pixel_rgb FILE X Y
pixel_rgb() {
  convert "$1" -format "%[fx:int(255*p{$2,$3}.r)] %[fx:int(255*p{$2,$3}.g)] %[fx:int(255*p{$2,$3}.b)]" info:
}

lamp_rgb() {
  local shot
  shot=$(mktemp --suffix=.png)
  screenshot "$shot"
  local xy
  read -r -a xy <<<"${CONTROL_CENTRE[Shape1]}"
  pixel_rgb "$shot" "${xy[0]}" "${xy[1]}"
  rm -f "$shot"
}

lamp_is() { [[ $(lamp_rgb) == "$1" ]]; }

# How many pixels of the edits' area differ between two screenshot files.
edits_difference() {
  local a b
  a=$(mktemp --suffix=.png) b=$(mktemp --suffix=.png)
  convert "$1" -crop "$EDITS_AREA" +repage "$a"
  convert "$2" -crop "$EDITS_AREA" +repage "$b"
  compare -metric AE "$a" "$b" null: 2>&1 | cut -d' ' -f1
  rm -f "$a" "$b"
}

# Message boxes and questions. A box is a visible window of the program
# other than its main window (WINDOW_ID); it takes the keyboard when it opens.
# box_id PID: the box's window id (empty when none is up).
box_id() { xdotool search --onlyvisible --pid "$1" 2>/dev/null | grep -vx "$WINDOW_ID" | head -1; }
box_open() { [[ -n $(box_id "$1") ]]; }
no_box() { [[ -z $(box_id "$1") ]]; }
# box_other_than PID ID: a box is up, and it is not the box ID.
box_other_than() {
  local id
  id=$(box_id "$1")
  [[ -n $id && $id != "$2" ]]
}
# box_titled PID TITLE: the box up is captioned TITLE.
box_titled() {
  local id
  id=$(box_id "$1")
  [[ -n $id && $(xdotool getwindowname "$id" 2>/dev/null) == "$2" ]]
}
# Return presses the button the keyboard starts on: a message box's OK, a
# question's default answer. The other answer of a question: Tab to it, Space.
press_return() { xdotool key Return; }
press_other_answer() { xdotool key Tab space; }

# The texts on screen, read through the accessibility bus (AT-SPI) the way a
# screen reader reads them: start_text_bus starts a D-Bus session of the
# test's own and the accessibility bus in it, and makes the Qt programs
# started after it always join (sets DBUS_SESSION_BUS_ADDRESS and
# TEXT_BUS_PIDS, the PIDs to stop at the end). Call it before starting tivlan.
start_text_bus() {
  local address
  address=$(mktemp)
  TEXT_BUS_PIDS=""
  dbus-daemon --session --nofork --nopidfile --print-address=3 3>"$address" >/dev/null 2>&1 &
  TEXT_BUS_PIDS=$!
  if ! wait_until 10 test -s "$address"; then
    rm -f "$address"
    echo "start_text_bus: no D-Bus session" >&2
    return 1
  fi
  DBUS_SESSION_BUS_ADDRESS=$(head -1 "$address")
  rm -f "$address"
  export DBUS_SESSION_BUS_ADDRESS QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
  /usr/libexec/at-spi-bus-launcher --launch-immediately >/dev/null 2>&1 &
  TEXT_BUS_PIDS="$! $TEXT_BUS_PIDS"
  wait_until 10 dbus-send --session --print-reply --dest=org.a11y.Bus /org/a11y/bus org.a11y.Bus.GetAddress \
    >/dev/null 2>&1 || {
    echo "start_text_bus: no accessibility bus" >&2
    return 1
  }
}

# window_texts [ROLE]: ROLE<TAB>NAME lines of every object on screen (an
# edit's contents after a second tab), or of the top-level windows of ROLE only.
window_texts() { /usr/bin/python3 "${BASH_SOURCE[0]%/*}/window-texts.py" "$@"; }
# The message of the box up (its labels' texts, one line each).
box_text() { window_texts "alert message" | sed -n 's/^ *label\t//p'; }
# The captions of the buttons on screen (the main window's, when no box is up).
button_captions() { window_texts | sed -n 's/^ *push button\t//p'; }
