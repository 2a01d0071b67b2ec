# shellcheck shell=bash
# The shell tests' small vocabulary: check one thing and count what failed;
# stop the processes a test started, by their PIDs.

failures=0

# check DESCRIPTION COMMAND...
check() {
  local what=$1
  shift
  if "$@"; then
    echo "ok: $what"
  else
    echo "FAILED: $what"
    failures=$((failures + 1))
  fi
}

# stop_started PID... : ends each process and waits for it; empty PIDs are skipped.
stop_started() {
  local pid
  for pid in "$@"; do
    [[ -n $pid ]] && kill "$pid" 2>/dev/null && wait "$pid" 2>/dev/null
  done
  true
}
