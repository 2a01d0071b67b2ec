#!/usr/bin/env bash
# tivlan-cli.exe gives the console its code page back (console_code_page.cpp says how it is
# checked). Wine gives a program a console only on a terminal: the check runs on one made by script(1).
#   console_code_page.sh CHECK_EXE TIVLAN_CLI_EXE   (run by CTest inside scripts/windows/test.sh)
set -uo pipefail
check_exe=$1 cli_exe=$2
: "${TIVLAN_LAB_DIR:?run through scripts/windows/test.sh, which sets up the Wine lab}"
work=$TIVLAN_LAB_DIR/console
rm -rf "$work" && mkdir -p "$work"
report=$work/report.txt
cli_path=$(winepath -w "$cli_exe") report_path=$(winepath -w "$report") || exit 1
code=0
script -qec "wine '$check_exe' '$cli_path' '$report_path'" /dev/null </dev/null >"$work/terminal.log" 2>&1 || code=$?
tr -d '\r' <"$report" 2>/dev/null
if [[ $code -eq 100 ]]; then
  echo "FAILED: the check had no console (see $work/terminal.log)"
fi
exit $((code != 0))
