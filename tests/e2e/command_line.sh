#!/usr/bin/env bash
# The program's command line, with no display at all: --help and --version
# print and exit 0; an unknown option or an argument is one line on standard
# error and exit 2; and without a display the window is not started: one line
# on standard error that says how to get one, exit 1, never a crash.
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

run help --help
check "--help exits 0 (got $code)" test "$code" -eq 0
check "--help prints the usage" grep -q '^Usage: tivlan \[--help | --version\]$' "$work/help.out"
check "--help names the exit codes" grep -q '^1 no display, 2 a command line' "$work/help.out"
check "--help writes nothing on stderr" test ! -s "$work/help.err"

run version --version
check "--version exits 0 (got $code)" test "$code" -eq 0
check "--version prints 'tivlan 5.00'" diff <(printf 'tivlan 5.00\n') "$work/version.out"

for args in "--bogus" "-x" "COM1" "--version --bogus"; do
  # shellcheck disable=SC2086 # the words are the arguments
  run refused $args
  check "'$args' exits 2 (got $code)" test "$code" -eq 2
  check "'$args' is refused in one line on stderr" test "$(lines "$work/refused.err")" -eq 1
  check "'$args' names the option and the help" grep -q "^tivlan: .*'${args##* }' (see tivlan --help)$" "$work/refused.err"
  check "'$args' prints nothing on stdout" test ! -s "$work/refused.out"
done

run window
check "without a display the window is not started: exit 1 (got $code, never a crash)" test "$code" -eq 1
check "it says so in one line on stderr" test "$(lines "$work/window.err")" -eq 1
check "that line says how to get a display" \
  grep -q '^tivlan: the window needs a display (.*DISPLAY.*): run it on a desktop, over ssh -X, or with scripts/run.sh, which brings its own$' "$work/window.err"
check "nothing on stdout" test ! -s "$work/window.out"

# A display that names no X server: the same, with that display named.
code=0
"${no_display[@]}" DISPLAY=:4711 "$tivlan" >"$work/gone.out" 2>"$work/gone.err" || code=$?
check "a display that cannot be opened: exit 1 (got $code)" test "$code" -eq 1
check "it is named in one line on stderr" test "$(lines "$work/gone.err")" -eq 1
check "the line names the display" grep -q '^tivlan: the window needs a display (.*:4711.*): run it' "$work/gone.err"

exit $((failures > 0))
