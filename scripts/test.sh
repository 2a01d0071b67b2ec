#!/usr/bin/env bash
# Runs every test: installs what is missing, checks the layers and the shell scripts, then runs these
# stages, in three lanes side by side (each stage's output kept in build-logs/ and printed in the order
# below once the stage is done, with its time):
#   sanitizer build, sanitizer tests   the whole suite with CTest, built with AddressSanitizer and
#                                      UndefinedBehaviorSanitizer
#   windows, zip                       the 32-bit Windows build and its tests under Wine; the Windows zip
#   shipped build, shipped tests       the build as shipped (RelWithDebInfo) and the tests whose result
#                                      can differ from the sanitizer build's: those that run the programs
#                                      (labels cli, faults, e2e, package, shipped)
#   fuzzing, package                   every fuzz target for 20 s; the Debian package in a scratch
#                                      Debian 12 root
# The last lines are a summary, one line per stage; the exit code is non-zero when any stage failed.
#   scripts/test.sh            everything
#   scripts/test.sh --quick    the shipped build only, with the whole suite
# CMAKE_BUILD_PARALLEL_LEVEL (default: the machine's cores) is each build's -j; CTEST_PARALLEL_LEVEL
# (default: four per core, at most 16) each CTest run's: the tests wait on ports, processes and
# time-outs far more than they compute.
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
quick=0
[[ ${1:-} == --quick ]] && quick=1
jobs=${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}
export CMAKE_BUILD_PARALLEL_LEVEL=$jobs
test_jobs=${CTEST_PARALLEL_LEVEL:-$((jobs * 4 < 16 ? jobs * 4 : 16))}
logs=$root/build-logs
rm -rf "$logs" && mkdir -p "$logs"
started=$SECONDS
lanes=()

# --- stages -----------------------------------------------------------------------------------------
# stage NAME COMMAND...: runs COMMAND with its output in build-logs/NAME.log; NAME.rc and NAME.time
# record its exit code and seconds. after PREVIOUS NAME COMMAND...: the same when the stage PREVIOUS
# passed; otherwise NAME is recorded as not run, a failure.
stage() {
  local name=$1 t=$SECONDS rc
  shift
  "$@" >"$logs/$name.log" 2>&1
  rc=$?
  echo $((SECONDS - t)) >"$logs/$name.time"
  echo $rc >"$logs/$name.rc"
  return $rc
}
after() {
  local previous=$1 name=$2
  shift 2
  if [[ $(cat "$logs/$previous.rc" 2>/dev/null) == 0 ]]; then
    stage "$name" "$@"
  else
    echo "not run: the stage '$previous' failed" >"$logs/$name.log"
    echo 0 >"$logs/$name.time"
    echo 125 >"$logs/$name.rc"
    return 1
  fi
}
clock() { printf '%d:%02d' $(($1 / 60)) $(($1 % 60)); }

# Builds are niced, so that the test suites that run beside them keep their share of the machine; the
# sanitizer build less than the others (build_nice 5): it and its suite are the longest lane.
build_nice=10
build() {  # build DIR TARGET|"" CMAKE_OPTION...
  local dir=$1 target=$2
  shift 2
  cmake -S "$root" -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTIVLAN_REQUIRE_ALL_TESTS=ON "$@" &&
    nice -n "$build_nice" cmake --build "$dir" ${target:+--target "$target"}
}
sanitizer_tests() {
  ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    LSAN_OPTIONS=suppressions="$root/tests/lsan.supp" \
    ctest --test-dir "$root/build-asan" -j"$test_jobs" --output-on-failure --timeout 300
}
# The tests that run the programs as shipped; the unit tests ran under the sanitizers.
shipped_tests() {
  ctest --test-dir "$root/build" -j"$test_jobs" --output-on-failure --timeout 300 -L '^(cli|faults|e2e|package|shipped)$'
}
fuzzing() { nice -n 10 "$root/scripts/fuzz.sh" 20; }
# Everything the lanes need, installed before they start (apt takes one at a time).
all_deps() { "$root/scripts/install-deps.sh" && "$root/scripts/windows/install-cross.sh" --wine; }

# --- before anything is built -----------------------------------------------------------------------
order=()
if [[ $quick -eq 0 ]]; then
  stage deps all_deps
else
  stage deps "$root/scripts/install-deps.sh"
fi
order+=(deps)
# Every include against the layers, every shell script through shellcheck (also CTest tests).
stage layers "$root/scripts/check-layers.sh"
stage shellcheck "$root/scripts/check-shell.sh"
order+=(layers shellcheck)

if [[ $quick -eq 1 ]]; then
  after deps "shipped build" build "$root/build" ""
  after "shipped build" "shipped tests" ctest --test-dir "$root/build" -j"$test_jobs" --output-on-failure --timeout 300
  order+=("shipped build" "shipped tests")
elif [[ $(cat "$logs/deps.rc") == 0 ]]; then
  {
    build_nice=5
    # Line tables (-g1) are all a sanitizer's report needs, and compile faster than full debug information.
    stage "sanitizer build" build "$root/build-asan" "" -DTIVLAN_SANITIZE=ON -DTIVLAN_BENCH=OFF \
      -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g1 -DNDEBUG"
    after "sanitizer build" "sanitizer tests" sanitizer_tests
  } &
  lanes=($!)
  {
    stage windows "$root/scripts/windows/test.sh"
    stage zip "$root/tests/package/zip-test.sh"
  } &
  lanes+=($!)
  {
    stage "shipped build" build "$root/build" tivlan_shipped_build
    after "shipped build" "shipped tests" shipped_tests
    stage fuzzing fuzzing
    stage package "$root/tests/package/deb-test.sh"
  } &
  lanes+=($!)
  order+=("sanitizer build" "sanitizer tests" windows zip "shipped build" "shipped tests" fuzzing package)
fi

# --- each stage's output, in order, as it is done ---------------------------------------------------
stop() {
  for pid in "${lanes[@]}"; do kill -- "$pid" 2>/dev/null; done
  exit 130
}
trap stop INT TERM
for name in "${order[@]}"; do
  while [[ ! -f $logs/$name.rc ]]; do
    if [[ $(cat "$logs/deps.rc") != 0 && $name != layers && $name != shellcheck ]]; then
      echo "not run: the stage 'deps' failed" >"$logs/$name.log"
      echo 0 >"$logs/$name.time"
      echo 125 >"$logs/$name.rc"
      break
    fi
    sleep 1
  done
  echo "== $name"
  cat "$logs/$name.log"
done
wait
trap - INT TERM

# --- the summary ------------------------------------------------------------------------------------
status=0
failed=0
echo
echo "== summary (CMAKE_BUILD_PARALLEL_LEVEL=$jobs, CTEST_PARALLEL_LEVEL=$test_jobs; each stage's output in build-logs/)"
for name in "${order[@]}"; do
  rc=$(cat "$logs/$name.rc")
  if [[ $rc == 0 ]]; then
    result=passed
  elif [[ $rc == 125 ]]; then
    result="not run"
  else
    result="FAILED (exit code $rc)"
  fi
  [[ $rc == 0 ]] || { status=1; failed=$((failed + 1)); }
  printf '%-18s %6s  %s\n' "$name" "$(clock "$(cat "$logs/$name.time")")" "$result"
done
printf '%-18s %6s  %s\n' total "$(clock $((SECONDS - started)))" \
  "$(( ${#order[@]} - failed )) of ${#order[@]} stages passed"
exit $status
