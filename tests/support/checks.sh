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

# no_real_ports WORK FIRST: COM FIRST to COM8 lead to missing paths under WORK and the automatic
# mapping looks at an empty device tree, so that no COM of the test reaches a serial device of this
# machine; the COMs below FIRST are the caller's, for its stand-ins.
no_real_ports() {
  local work=$1 n
  export TIVLAN_DEVICE_ROOT="$work/no-devices"
  mkdir -p "$TIVLAN_DEVICE_ROOT"
  for ((n = $2; n <= 8; n++)); do
    export "TIVLAN_COM$n=$work/no-such-port-$n"
  done
}

# use_lsan_suppressions FILE: in a sanitizer build, a leak in a system
# library at exit must not turn a program's exit code into a failure; keeps
# suppressions that the caller's environment already names.
use_lsan_suppressions() {
  if [[ ${LSAN_OPTIONS:-} != *suppressions=* ]]; then
    export LSAN_OPTIONS="${LSAN_OPTIONS:+$LSAN_OPTIONS:}suppressions=$1"
  fi
}

# A build tree may lie below a folder that only its owner may enter (a
# checkout under /root, mode 0700): what a test hands to another user, a
# program, a suppressions file or a link to a device, goes into a folder of
# its own under /tmp instead.

# reachable_folder: makes a fresh folder that every user may enter (mode
# 0755) and prints its path; the caller removes it.
reachable_folder() {
  local folder
  folder=$(mktemp -d /tmp/tivlan-reachable-XXXXXX) && chmod 0755 "$folder" && echo "$folder"
}

# reachable_copy FOLDER FILE [NAME]: copies FILE into FOLDER (as NAME), readable
# by every user and runnable when FILE is; prints the copy's path.
reachable_copy() {
  local copy=$1/${3:-$(basename "$2")}
  cp "$2" "$copy" && chmod a+rX "$copy" && echo "$copy"
}

# reachable_sanitizer_options FOLDER: prints the sanitizers' options that are
# set, one NAME=VALUE a line (for env), each suppressions file they name
# replaced by a copy in FOLDER.
reachable_sanitizer_options() {
  local name value file copy
  for name in ASAN_OPTIONS LSAN_OPTIONS UBSAN_OPTIONS; do
    [[ -n ${!name+set} ]] || continue
    value=${!name}
    if [[ $value =~ (^|[:\ ])suppressions=([^:\ ]+) ]]; then
      file=${BASH_REMATCH[2]}
      copy=$(reachable_copy "$1" "$file" "$name.supp") || return 1
      value=${value/suppressions=$file/suppressions=$copy}
    fi
    echo "$name=$value"
  done
}
