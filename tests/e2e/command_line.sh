#!/usr/bin/env bash
# The program's command line, with no display at all: --help and --version
# (and -h, -V) print and exit 0, in Russian like the window; an unknown option
# or an argument is one line on standard error and exit 2; and without a
# display the window is not started: one line on standard error that says how
# to get one, exit 1, never a crash — a Wayland session without Qt's Wayland
# plugin or without a compositor included. (This is the source tree's build:
# its texts may name scripts/run.sh; the package test checks the installed
# program's.)
#   command_line.sh TIVLAN WORKDIR
set -uo pipefail
tivlan=$1 work=$2
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=../support/checks.sh
source "$here/../support/checks.sh"
rm -rf "$work"
mkdir -p "$work"

# No display of any kind, and no COM port that leads to a real device.
no_display=(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM TIVLAN_DEVICE_ROOT="$work")
for n in 1 2 3 4 5 6 7 8; do
  no_display+=("TIVLAN_COM$n=$work/no-such-port-$n")
done

# run NAME ARGS...: stdout to NAME.out, stderr to NAME.err, exit code to $code
run() {
  local name=$1
  shift
  code=0
  "${no_display[@]}" "$tivlan" "$@" >"$work/$name.out" 2>"$work/$name.err" || code=$?
}
lines() { wc -l <"$1"; }

for option in --help -h; do
  run help "$option"
  check "$option exits 0 (got $code)" test "$code" -eq 0
  check "$option prints the usage" grep -q '^Вызов: tivlan \[--help | --version\]$' "$work/help.out"
  check "$option names both options" grep -q -- '-V, --version' "$work/help.out"
  check "$option names the exit codes" grep -q '^1 — нет дисплея, 2 — непонятная командная строка\.$' "$work/help.out"
  check "$option says where a display comes from" grep -q 'ssh -X' "$work/help.out"
  check "$option writes nothing on stderr" test ! -s "$work/help.err"
done

for option in --version -V; do
  run version "$option"
  check "$option exits 0 (got $code)" test "$code" -eq 0
  check "$option prints the version, the copyright and the licence" \
    diff <(printf 'tivlan 5.00\nCopyright (c) 2026 The Tivlan developers\nLicense: MIT\n') "$work/version.out"
done

for args in "--bogus" "-x" "COM1" "--version --bogus"; do
  # shellcheck disable=SC2086 # the words are the arguments
  run refused $args
  check "'$args' exits 2 (got $code)" test "$code" -eq 2
  check "'$args' is refused in one line on stderr" test "$(lines "$work/refused.err")" -eq 1
  check "'$args' names the option and the help" grep -q "^tivlan: .*«${args##* }».* (подробно: tivlan --help)$" "$work/refused.err"
  check "'$args' prints nothing on stdout" test ! -s "$work/refused.out"
done

run window
check "without a display the window is not started: exit 1 (got $code, never a crash)" test "$code" -eq 1
check "it says so in one line on stderr" test "$(lines "$work/window.err")" -eq 1
check "that line says how to get a display" \
  grep -q '^tivlan: Окну нужен дисплей (DISPLAY не задан): запустите программу в графическом сеансе рабочего стола или по ssh -X (из папки исходников — scripts/run.sh, он запускает свой) либо работайте без окна через tivlan-cli\.$' "$work/window.err"
check "nothing on stdout" test ! -s "$work/window.out"

# A display that names no X server: the same, with that display named.
code=0
"${no_display[@]}" DISPLAY=:4711 "$tivlan" >"$work/gone.out" 2>"$work/gone.err" || code=$?
check "a display that cannot be opened: exit 1 (got $code)" test "$code" -eq 1
check "it is named in one line on stderr" test "$(lines "$work/gone.err")" -eq 1
check "the line names the display" grep -q '^tivlan: Окну нужен дисплей (не открывается дисплей :4711): запустите.*tivlan-cli\.$' "$work/gone.err"

# A Wayland session with no X display beside it, whose compositor is not there (and, on a machine
# without qt6-wayland, no Wayland plugin either): one line and exit 1, never Qt's abort (134).
for platform in "" wayland; do
  code=0
  "${no_display[@]}" WAYLAND_DISPLAY=wayland-tivlan-none XDG_RUNTIME_DIR="$work" QT_QPA_PLATFORM="$platform" \
    "$tivlan" >"$work/wayland.out" 2>"$work/wayland.err" || code=$?
  check "Wayland, platform '$platform', no compositor: exit 1 (got $code, never an abort)" test "$code" -eq 1
  check "Wayland, platform '$platform': one line on stderr" test "$(lines "$work/wayland.err")" -eq 1
  check "Wayland, platform '$platform': the line says why" \
    grep -qE '^tivlan: Окну нужен дисплей \(.*(qt6-wayland|Wayland wayland-tivlan-none).*\): запустите.*tivlan-cli\.$' "$work/wayland.err"
done

exit $((failures > 0))
