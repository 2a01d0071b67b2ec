#!/usr/bin/env bash
# tivlan-cli.exe under Wine, in the Wine lab (scripts/windows/wine-lab.sh):
# COM1 is the printer stand-in, COM2 stays silent, COM5 is out of paper and
# COM99 is no port at all. The main paths of every command, the exit codes
# of the printer's answers and of a missing port, a bad header file, --json
# read back, and several ports at once (one process each, by CreateProcess).
# The exe itself: a console program that imports only system DLLs.
#   wine_cli_e2e.sh TIVLAN_CLI_EXE OBJDUMP   (run by CTest inside scripts/windows/test.sh)
set -uo pipefail
exe=$1 objdump=$2
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=../support/checks.sh
source "$here/../support/checks.sh"
export LC_ALL=C.UTF-8

: "${TIVLAN_LAB_DIR:?run through scripts/windows/test.sh, which sets up the Wine lab}"
work=$TIVLAN_LAB_DIR/cli
record=$TIVLAN_LAB_DIR/printer.rec
rm -rf "$work"
mkdir -p "$work"
cd "$work" || exit 1

# cli ARGS...: runs the exe; its exit code in $code, its output in out.txt and err.txt.
code=0
cli() {
  wine "$exe" "$@" >out.txt 2>err.txt </dev/null
  code=$?
}
has() { grep -qF -- "$2" "$1"; }
# The record holds the frames of the tests before this one: count only past them.
mark() { skip=$(wc -l <"$record"); }
received() { tail -n +"$((skip + 1))" "$record" | tr -d '\r' | sed -E 's/.*\tcmd=([0-9]+)\t.*\ttext=(.*)$/\1 \2/'; }

headers=$("$objdump" -p "$exe")
check "a console program" grep -q 'Subsystem.*(Windows CUI)' <<<"$headers"
check "imports only system DLLs" bash -c '! grep -E "DLL Name:" | grep -viE "DLL Name: (KERNEL32|USER32|msvcrt|ADVAPI32)\.dll$"' <<<"$headers"

cli --version
check "--version" test "$code:$(tr -d '\r' <out.txt)" = "0:tivlan-cli 5.00
Copyright (c) 2026 The Tivlan developers
License: MIT"

cli ports
check "ports: exit 0" test "$code" = 0
check "ports: COM1 is there" grep -qE '^COM1  \\\\\.\\COM1 +есть, доступен' out.txt
check "ports: COM9 among the other devices" grep -qxF '  \\.\COM9' out.txt

printf '%s\n' 'ТОВ "Ромашка"' 'м. Київ' '' '' '' '' 'Дякуємо!' '' >shop.txt
mark
cli write -p COM1 -b 19200 shop.txt
check "write: exit 0" test "$code" = 0
check "write: written and verified" has out.txt "Записаны и проверены строки 1–8."
expected=$'74 W\n43 0ТОВ "Ромашка"\n43 1м. Київ\n43 2\n43 3\n43 4\n43 5\n43 6Дякуємо!\n43 7'
expected+=$'\n43 I0\n43 I1\n43 I2\n43 I3\n43 I4\n43 I5\n43 I6\n43 I7'
check "write: the frames the printer got" test "$(received)" = "$expected"

cli read -p COM1 -b 19200
check "read: exit 0" test "$code" = 0
check "read: standard output is the header file" cmp -s out.txt shop.txt

wine "$exe" write -p COM1 -b 57600 --no-verify - <shop.txt >out.txt 2>err.txt
check "write from standard input" test $? = 0

cli status -p COM1 -b auto --probe-wait 200 --json
check "status -b auto --json: exit 0" test "$code" = 0
check "status --json: the object read back" python3 -c '
import json, sys
o = json.loads(open("out.txt", encoding="utf-8").read())
assert sorted(o) == ["baud", "device", "error", "flags", "lines", "mismatched", "not_written", "output", "port",
                     "read_back", "status", "unconfirmed", "verified", "written"], o
assert o["port"] == "COM1" and o["baud"] == 9600 and o["error"] is None, o
assert o["status"] == "00 00 00 00 00 00", o'

cli status -p COM5 -b 9600
check "out of paper: exit 1" test "$code" = 1
check "out of paper: the window's text" has err.txt "проверка состояния: Нет бумаги"

cli status -p COM99 -b 9600
check "no port: exit 3" test "$code" = 3
check "no port: named" has err.txt "порт COM99 не найден"

cli status -p COM2 -b auto --probe-wait 100
check "silent printer, -b auto: exit 2" test "$code" = 2

printf 'one\ntwo\n' >short.txt
cli write -p COM1 -b 9600 short.txt
check "bad header file: exit 65" test "$code" = 65
check "bad header file: named" has err.txt "файл заголовка short.txt: 2 строки, а нужно ровно 8"

mark
cli read -p COM1 -p COM5 -p COM99 -b 19200
check "several ports: the largest code" test "$code" = 3
check "several ports: COM1's lines prefixed" has out.txt "COM1: Дякуємо!"
check "several ports: COM5's error prefixed" has err.txt "COM5: tivlan-cli: проверка состояния: Нет бумаги"
check "several ports: COM99's error prefixed" has err.txt "COM99: tivlan-cli: порт COM99 не найден"
check "several ports: the summary" bash -c 'tail -n 4 out.txt | tr -d "\r" | diff - <(printf "%s\n" "порт   код  итог" "COM1     0  готово" "COM5     1  ошибка принтера" "COM99    3  порт не открыт")'
check "several ports: COM1 read its lines" test "$(received | tr '\n' ' ')" = "74 W 43 I0 43 I1 43 I2 43 I3 43 I4 43 I5 43 I6 43 I7 "

mark
wine "$exe" write -p COM99 -p COM1 -b 19200 - <shop.txt >out.txt 2>err.txt
code=$?
check "several ports, the file from standard input: the largest code" test "$code" = 3
check "several ports, the file from standard input: COM1 written and verified" \
  has out.txt "COM1: Записаны и проверены строки 1–8."
check "several ports, the file from standard input: COM1 got every line" test "$(received | grep -c '^43 [0-7]')" = 8

echo "$failures failed"
[[ $failures -eq 0 ]]
