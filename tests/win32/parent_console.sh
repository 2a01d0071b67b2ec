#!/usr/bin/env bash
# tivlan.exe's --help, --version and refusals reach the console of the program that started it
# (parent_console.cpp says how it is checked). Wine gives a program a console only on a terminal:
# the check runs on one made by script(1). Redirected to a file, the same texts arrive there as
# UTF-8, with nothing added.
#   parent_console.sh CHECK_EXE TIVLAN_EXE   (run by CTest inside scripts/windows/test.sh)
set -uo pipefail
check_exe=$1 tivlan_exe=$2
: "${TIVLAN_LAB_DIR:?run through scripts/windows/test.sh, which sets up the Wine lab}"
work=$TIVLAN_LAB_DIR/parent-console
rm -rf "$work" && mkdir -p "$work"
report=$work/report.txt
tivlan_path=$(winepath -w "$tivlan_exe") report_path=$(winepath -w "$report") || exit 1
code=0
script -qec "wine '$check_exe' '$tivlan_path' '$report_path'" /dev/null </dev/null >"$work/terminal.log" 2>&1 || code=$?
tr -d '\r' <"$report" 2>/dev/null
if [[ $code -eq 100 ]]; then
  echo "FAILED: the check had no console (see $work/terminal.log)"
fi
status=$((code != 0))

# As cmd.exe's "tivlan.exe --help > out.txt" hands the program a file for a standard handle.
redirected() {  # redirected NAME EXPECTED_EXIT WHAT_IT_STARTS_WITH ARGS...
  local name=$1 expected=$2 start=$3 got=0
  shift 3
  wine "$tivlan_exe" "$@" >"$work/$name.out" 2>"$work/$name.err" </dev/null || got=$?
  local file=$work/$name.out
  [[ $expected -eq 0 ]] || file=$work/$name.err
  if [[ $got -eq $expected ]] && head -n1 "$file" | grep -q "^$start" && ! grep -q $'\r' "$file" &&
    iconv -f UTF-8 -t UTF-8 "$file" >/dev/null; then
    echo "ok: tivlan $* redirected: exit $got, its text in UTF-8 in the file"
  else
    echo "FAILED: tivlan $* redirected: exit $got (expected $expected); the file holds:"
    cat "$file"
    status=1
  fi
}
redirected help 0 'Вызов: tivlan \[--help | --version\]$' --help
redirected version 0 'tivlan [0-9]' --version
redirected refused 2 'tivlan: неизвестный параметр «--bogus»' --bogus
exit $status
