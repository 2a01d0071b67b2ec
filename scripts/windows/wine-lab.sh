# shellcheck shell=bash
# The Wine lab for the Windows tests; sourced by test.sh and screenshot.sh.
#
#   lab_up LAB_DIR SIM    a fresh Wine prefix in LAB_DIR with its own
#                         wineserver and Xvfb, COM1..COM9 mapped through
#                         HKLM\Software\Wine\Ports to printer stand-ins on
#                         pseudo-terminals (roles below), before any test runs
#   lab_down              ends everything lab_up started, each by its PID
#
# The roles must match tests/win32/wine_lab.h.
#
# Wine maps every /dev/ttyS* it finds to the first COM name left free. On
# these machines /dev/ttyS0 is the console: lab_up removes any COM name that
# leads there, and refuses to go on when a lab port leads anywhere else.

lab_roles=(
  [1]="--record @LAB@/printer.rec"
  [2]="--fault silence"
  [3]="--fault refuse"
  [4]="--fault checksum"
  [5]="--fault status=2:0"
  [6]="--fault hangup"
  [7]=missing
  [8]="--fault noise"
  [9]="--fault pieces"
  [99]=none
)

lab_pids=()
lab_wineserver_pid=
lab_xvfb_pid=

lab_log() { echo "wine lab: $*" >&2; }

# Waits until a command succeeds, at most about ten seconds.
lab_wait_for() {
  local i
  for ((i = 0; i < 200; i++)); do
    if "$@"; then
      return 0
    fi
    sleep 0.05
  done
  return 1
}

lab_start_wineserver() {
  wineserver -f -p &
  lab_wineserver_pid=$!
}

lab_stop_wineserver() {
  if [[ -n $lab_wineserver_pid ]]; then
    wineserver -k 2>/dev/null
    wait "$lab_wineserver_pid" 2>/dev/null
    lab_wineserver_pid=
  fi
}

lab_up() {
  local lab=$1 sim=$2 n role
  rm -rf "$lab"
  mkdir -p "$lab/prefix"
  export WINEPREFIX=$lab/prefix WINEARCH=win32 WINEDEBUG=-all
  export WINEDLLOVERRIDES="mscoree,mshtml="  # no Mono or Gecko installer in a fresh prefix
  export LC_ALL=ru_RU.UTF-8 LANG=ru_RU.UTF-8  # Wine's ANSI code page follows it: 1251
  export TIVLAN_LAB_DIR=$lab
  export TIVLAN_LAB_SIM=$sim  # a test may put a stand-in of its own behind the missing COM7 for a while
  export TIVLAN_LAB_RECORD="Z:${lab//\//\\}\\printer.rec"

  Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$lab/display" 2>"$lab/xvfb.log" &
  lab_xvfb_pid=$!
  if ! lab_wait_for test -s "$lab/display"; then
    lab_log "Xvfb did not start (see $lab/xvfb.log)"
    return 1
  fi
  DISPLAY=":$(head -n1 "$lab/display")"
  export DISPLAY

  for n in "${!lab_roles[@]}"; do
    role=${lab_roles[$n]}
    [[ $role == missing || $role == none ]] && continue
    # shellcheck disable=SC2086  # the role is a list of options
    "$sim" --link "$lab/com$n" ${role//@LAB@/$lab} >"$lab/com$n.out" 2>"$lab/com$n.log" &
    lab_pids+=($!)
    if ! lab_wait_for test -L "$lab/com$n"; then
      lab_log "the stand-in for COM$n did not start (see $lab/com$n.log)"
      return 1
    fi
  done

  # A prefix of its own; its COM names are mapped while nothing else runs,
  # and the session that the tests use starts with the mapping in place.
  lab_start_wineserver
  wineboot -i >"$lab/wineboot.log" 2>&1 || { lab_log "wineboot failed (see $lab/wineboot.log)"; return 1; }
  for n in "${!lab_roles[@]}"; do
    [[ ${lab_roles[$n]} == none ]] && continue
    wine reg add 'HKLM\Software\Wine\Ports' /v "COM$n" /d "$lab/com$n" /f >/dev/null 2>>"$lab/wineboot.log" ||
      { lab_log "cannot map COM$n"; return 1; }
  done
  lab_stop_wineserver
  find "$WINEPREFIX/dosdevices" -maxdepth 1 -iname 'com*' -type l -delete
  lab_start_wineserver
  wineboot >>"$lab/wineboot.log" 2>&1 || { lab_log "wineboot failed (see $lab/wineboot.log)"; return 1; }
  lab_guard_ports "$lab"
}

lab_guard_ports() {
  local lab=$1 link target name n
  for link in "$WINEPREFIX"/dosdevices/com*; do
    [[ -L $link ]] || continue
    target=$(readlink "$link")
    name=${link##*/}
    n=${name#com}
    if [[ -n ${lab_roles[$n]:-} && $target == "$lab/$name" ]]; then
      continue
    fi
    if [[ -n ${lab_roles[$n]:-} ]]; then
      lab_log "COM$n leads to $target, not into the lab: stopping"
      return 1
    fi
    rm -f "$link"  # e.g. Wine's own mapping of the console /dev/ttyS0
    lab_log "removed ${name^^} -> $target"
  done
  for n in "${!lab_roles[@]}"; do
    [[ ${lab_roles[$n]} == none ]] && continue
    if [[ $(readlink "$WINEPREFIX/dosdevices/com$n") != "$lab/com$n" ]]; then
      lab_log "COM$n is not mapped into the lab: stopping"
      return 1
    fi
  done
}

lab_down() {
  local pid
  lab_stop_wineserver
  for pid in "${lab_pids[@]}"; do
    kill -TERM "$pid" 2>/dev/null
    wait "$pid" 2>/dev/null
  done
  lab_pids=()
  if [[ -n $lab_xvfb_pid ]]; then
    kill -TERM "$lab_xvfb_pid" 2>/dev/null
    wait "$lab_xvfb_pid" 2>/dev/null
    lab_xvfb_pid=
  fi
}
