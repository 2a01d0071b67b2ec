#!/usr/bin/env bash
# Runs a test program on an X server of its own (Xvfb, no window manager):
#   under_xvfb.sh PROGRAM [ARGS...]
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=../support/checks.sh
source "$here/../support/checks.sh"
# A leak inside the system's own libraries (libdbus) is not ours to report.
use_lsan_suppressions "$here/../lsan.supp"
dir=$(mktemp -d /tmp/tivlan-xvfb.XXXXXX)
Xvfb -displayfd 3 -screen 0 800x600x24 -nolisten tcp 3>"$dir/display" 2>"$dir/xvfb.log" &
xvfb=$!
cleanup() {
  kill "$xvfb" 2>/dev/null
  wait "$xvfb" 2>/dev/null
  rm -rf "$dir"
}
trap cleanup EXIT
for ((i = 0; i < 200; i++)); do
  [[ -s $dir/display ]] && break
  sleep 0.05
done
[[ -s $dir/display ]] || {
  echo "under_xvfb.sh: Xvfb did not start: $(cat "$dir/xvfb.log")" >&2
  exit 1
}
DISPLAY=":$(head -n1 "$dir/display")" "$@"
