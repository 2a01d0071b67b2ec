#!/usr/bin/env bash
# Runs one Windows program under the test lab's Wine; CTest's emulator for the
# Windows build. The lab (prefix, wineserver, COM ports) is set up by test.sh.
set -uo pipefail
if [[ -z ${WINEPREFIX:-} || ! -d ${WINEPREFIX:-} ]]; then
  echo "wine-run.sh: no Wine lab; run scripts/windows/test.sh" >&2
  exit 2
fi
# The Windows C runtime writes CR LF; CTest reads the test lists line by line.
wine "$@" | tr -d '\r'
exit "${PIPESTATUS[0]}"
