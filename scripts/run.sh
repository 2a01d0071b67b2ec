#!/usr/bin/env bash
# Runs Tivlan against its built-in printer stand-in.
#
# Installs what is missing, builds, starts tivlan-printer-sim with a few header
# lines already stored and starts the window. COM1 leads to the stand-in;
# COM2 to COM8 lead nowhere (a connect there says the port is not found), so
# the demo never opens a real serial device. On a desktop you connect, read
# and write yourself; with no display it runs under Xvfb and drives one
# session itself: connect, read the stored lines (the screenshot shows them),
# change line 8, write the window's lines, read them back (the second
# screenshot shows the changed line as the printer returned it); then it
# prints what the printer received. It uses the programs of the build only:
# the window, the stand-in and the window's layout tool (build/app/).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
# shellcheck source=lib/window-driver.sh
source "$root/scripts/lib/window-driver.sh"

"$root/scripts/install-deps.sh"
echo "Building..."
cmake -S "$root" -B "$root/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$root/build" -j"${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}" --target tivlan tivlan-printer-sim tivlan-window-layout >/dev/null
load_layout "$root/build/app/tivlan-window-layout" || exit 1

# A clean folder every run: nothing a former run left can satisfy a wait below.
out="$root/build/demo"
rm -rf "$out"
mkdir -p "$out/no-devices"
port="$out/COM1"
sim_pid="" tivlan_pid="" XVFB_PID=""
cleanup() {
  if [[ -n $tivlan_pid ]]; then kill "$tivlan_pid" 2>/dev/null || true; fi
  if [[ -n $sim_pid ]]; then { kill "$sim_pid" && wait "$sim_pid"; } 2>/dev/null || true; fi
  if [[ -n $XVFB_PID ]]; then { kill "$XVFB_PID" && wait "$XVFB_PID"; } 2>/dev/null || true; fi
}
trap cleanup EXIT

# Every COM the window offers leads to the stand-in or to nothing: the device
# inventory is an empty folder, and COM2 to COM8 name paths that do not exist.
export TIVLAN_DEVICE_ROOT="$out/no-devices"
export TIVLAN_COM1="$port"
for n in 2 3 4 5 6 7 8; do
  export "TIVLAN_COM$n=$out/no-printer-on-COM$n"
done

"$root/build/sim/tivlan-printer-sim" --link "$port" --record "$out/received.txt" \
  --line '0=ТОВ "Тівлан Демо"' --line '1=м. Київ, вул. Хрещатик, 1' --line '2=тел. 044 123-45-67' \
  --line '6=Дякуємо за покупку!' >"$out/sim.out" 2>"$out/sim.log" &
sim_pid=$!
sim_ready() { [[ -s $out/sim.out && -e $port ]]; }
wait_until 10 sim_ready || { echo "the printer stand-in did not start; see $out/sim.log" >&2; exit 1; }
echo "Printer stand-in on $(head -1 "$out/sim.out"), reachable as COM1 (TIVLAN_COM1=$port)."
echo "COM2 to COM8 lead nowhere."

if [[ -n ${DISPLAY:-} ]] && xdpyinfo >/dev/null 2>&1; then
  echo
  echo "In the window: choose COM1 and any baud rate, press «Подключить»;"
  echo "then «Прочитать» reads the lines stored in the printer, «Запрограммировать» writes yours."
  echo "«Закрыть» ends the program. What the printer received is logged in $out/received.txt"
  status=0
  "$root/build/app/tivlan" || status=$?
  exit $status
fi

echo "No display: running the window in a virtual X server and driving it once."
start_xvfb
"$root/build/app/tivlan" 2>"$out/tivlan.log" &
tivlan_pid=$!
find_window "$tivlan_pid" || { echo "the window did not appear; see $out/tivlan.log" >&2; exit 1; }

received_at_least() { [[ -f $out/received.txt ]] && (($(wc -l <"$out/received.txt") >= $1)); }

choose_item "$tivlan_pid" ComboBox1 0  # COM1
choose_item "$tivlan_pid" ComboBox2 1  # 19200
click_control Button4
wait_until 10 lamp_is "0 255 0" || { echo "connecting failed: the lamp did not turn green" >&2; exit 1; }
echo "Connected: COM1, 19200 baud, lamp green."

# Frames: 1 the connect's status check; each read or write, its status check
# and eight lines; a write, then the eight lines read back.
click_control Button3  # Прочитать: the lines the printer holds
wait_until 30 received_at_least 10 || { echo "reading the stored lines did not finish" >&2; exit 1; }
sleep 0.3  # let the last line be painted
screenshot "$out/tivlan-demo.png"
echo "Read the lines stored in the printer. Screenshot of the window: $out/tivlan-demo.png"

# One line changed, as an operator would: the advertising line 8, empty in the printer so far.
changed_text="Wi-Fi: Tivlan-Guest"
click_control Edit8
xdotool type --delay 20 "$changed_text"
typed() { screenshot "$out/typing.png" && (($(edits_difference "$out/tivlan-demo.png" "$out/typing.png") > 100)); }
wait_until 5 typed || { echo "the typed line did not show in the window" >&2; exit 1; }
rm -f "$out/typing.png"
echo "Typed «$changed_text» into line 8."

# The write reads its lines back and says so in a box, which Return closes.
click_control Button2  # Запрограммировать
wait_until 30 received_at_least 27 || { echo "writing the lines did not finish" >&2; exit 1; }
wait_until 10 box_open "$tivlan_pid" || { echo "no box said what the write did" >&2; exit 1; }
press_return
wait_until 10 no_box "$tivlan_pid" || { echo "the write's box did not close" >&2; exit 1; }
echo "Wrote the eight lines; the window read them back and said in a box what it found."
click_control Button3  # Прочитать: back again
wait_until 30 received_at_least 36 || { echo "reading the lines back did not finish" >&2; exit 1; }
sleep 0.3
screenshot "$out/tivlan-read-back.png"
echo "Read the lines back into the window: $out/tivlan-read-back.png"
echo "The two screenshots differ in $(edits_difference "$out/tivlan-demo.png" "$out/tivlan-read-back.png") pixels of the lines: line 8 now comes from the printer."

echo
echo "The printer now holds (as written by command 43):"
awk -F'\t' '$2 == "cmd=43" && $4 ~ /^text=[0-7]/ {
  line = substr($4, 6, 1); text = substr($4, 7)
  printf "  line %d %-14s %s\n", line + 1, (line < 6 ? "(header)" : "(advertising)"), (text == "" ? "(empty)" : text)
}' "$out/received.txt"
echo "Every frame, as the stand-in recorded it: $out/received.txt"

click_control Button1  # Закрыть
status=0
wait "$tivlan_pid" || status=$?
tivlan_pid=""
echo "Tivlan closed with exit code $status."
exit $status
