#!/usr/bin/env bash
# tivlan.exe needs nothing beside Windows itself: it imports only the
# system's own DLLs, runs as a window program, stays under 1 MB, and exports
# PrinterResults and Form1 by name. What it prints without a window reaches
# the console of the program that started it, else a message box: it imports
# AttachConsole and WriteConsoleW from KERNEL32 and MessageBoxW from USER32.
#   exe_check.sh TIVLAN_EXE OBJDUMP
set -uo pipefail
export LC_ALL=C  # objdump speaks the locale's language; its headers are read here
exe=$1 objdump=$2
headers=$("$objdump" -p "$exe") || exit 1
status=0
fail() { echo "FAILED: $*"; status=1; }

system_dlls='^(KERNEL32|USER32|GDI32|COMCTL32|MSVCRT|ADVAPI32)\.DLL$'  # names compared in capitals
while read -r dll; do
  [[ ${dll^^} =~ $system_dlls ]] || fail "imports $dll, which Windows does not bring"
done < <(sed -n 's/^\s*DLL Name: //p' <<<"$headers")
# objdump lists each DLL's imports after its "DLL Name:" line, up to the next one.
imports_from() { sed -n "/^\s*DLL Name: $1\$/I,/^\s*DLL Name: /p" <<<"$headers"; }
for expected in KERNEL32.dll:AttachConsole KERNEL32.dll:WriteConsoleW USER32.dll:MessageBoxW; do
  grep -qw "${expected#*:}" <<<"$(imports_from "${expected%%:*}")" || fail "does not import ${expected#*:} from ${expected%%:*}"
done
grep -q 'Subsystem.*(Windows GUI)' <<<"$headers" || fail "not a window program"
size=$(stat -c %s "$exe")
((size < 1048576)) || fail "$size bytes, not under 1 MB"
exports=$(sed -n '/Ordinal\/Name Pointer/,/^$/p' <<<"$headers")
grep -qw 'Form1' <<<"$exports" || fail "Form1 is not exported"
grep -qw 'PrinterResults' <<<"$exports" || fail "PrinterResults is not exported"
[[ $status -eq 0 ]] && echo "ok: $size bytes, imports $(sed -n 's/^\s*DLL Name: //p' <<<"$headers" | tr '\n' ' ')"
exit $status
