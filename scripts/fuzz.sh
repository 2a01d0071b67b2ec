#!/usr/bin/env bash
# Builds the libFuzzer targets (clang, AddressSanitizer + UndefinedBehaviorSanitizer)
# in their own build tree and runs them side by side for SECONDS each
# (default 60), then prints, per target, its runs, speed, coverage and findings.
# Exits non-zero when a target found something or could not be built or run.
#   scripts/fuzz.sh [SECONDS] [TARGET...]
#   TIVLAN_FUZZ_BUILD=DIR   the build tree (default build-fuzz)
#
# Each target works on its own corpus in DIR/fuzz-run/TARGET/corpus, seeded
# from fuzz/corpus/TARGET and kept between runs, so that longer runs build on
# earlier ones. Findings go to DIR/fuzz-run/TARGET/findings; replay one with
#   DIR/fuzz/TARGET FILE
#
#   scripts/fuzz.sh --coverage [SECONDS] [TARGET...]
# measures reach instead: builds the targets with clang's source coverage as
# well (build tree build-fuzz-coverage, or TIVLAN_FUZZ_BUILD), runs each from
# a fresh copy of its seed corpus for SECONDS (default 60), and prints per
# source file of the project the lines the targets reached together.
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
coverage=0
if [[ ${1:-} == --coverage ]]; then
  coverage=1
  shift
fi
seconds=${1:-60}
if ! [[ $seconds =~ ^[1-9][0-9]*$ ]]; then
  echo "usage: scripts/fuzz.sh [SECONDS] [TARGET...]  (SECONDS a whole number above 0, got '$seconds')" >&2
  exit 2
fi
shift || true
targets=("$@")
if [[ ${#targets[@]} -eq 0 ]]; then
  targets=(fuzz_reply_parser fuzz_host_frame fuzz_sim_frame_reader fuzz_codepage fuzz_cli_input fuzz_exchange
    fuzz_job fuzz_port_map)
fi
coverage_option=OFF
if [[ $coverage -eq 1 ]]; then
  coverage_option=ON
  build=${TIVLAN_FUZZ_BUILD:-$root/build-fuzz-coverage}
else
  build=${TIVLAN_FUZZ_BUILD:-$root/build-fuzz}
fi

if ! command -v clang++ >/dev/null; then
  echo "fuzz: clang++ is missing (scripts/install-deps.sh installs it)" >&2
  exit 1
fi
if [[ $coverage -eq 1 ]] && ! command -v llvm-profdata >/dev/null; then
  echo "fuzz: llvm-profdata is missing (scripts/install-deps.sh installs it)" >&2
  exit 1
fi
CC=clang CXX=clang++ cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DTIVLAN_FUZZ=ON -DTIVLAN_FUZZ_COVERAGE="$coverage_option" \
  -DTIVLAN_BENCH=OFF >/dev/null || exit 1
cmake --build "$build" -j"${CMAKE_BUILD_PARALLEL_LEVEL:-$(( $(nproc) < 6 ? $(nproc) : 6 ))}" --target "${targets[@]}" >/dev/null || {
  echo "fuzz: building the targets failed; run: cmake --build $build --target ${targets[*]}" >&2
  exit 1
}

pids=()
stop() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null; done
  exit 130
}
trap stop INT TERM

run="fuzz-run"
if [[ $coverage -eq 1 ]]; then
  run="coverage-run"
  rm -rf "${build:?}/$run"  # every measurement starts from the seed corpus alone
fi
for t in "${targets[@]}"; do
  dir=$build/$run/$t
  mkdir -p "$dir/corpus"
  rm -rf "$dir/findings" && mkdir -p "$dir/findings"
  cp -n "$root/fuzz/corpus/$t/"* "$dir/corpus/" 2>/dev/null
  (
    cd "$dir" || exit 1
    LLVM_PROFILE_FILE=$dir/profile-%p.profraw ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
      "$build/fuzz/$t" -max_total_time="$seconds" -print_final_stats=1 -timeout=10 \
      -rss_limit_mb=2048 -artifact_prefix=findings/ corpus >log 2>&1
    echo $? >rc
  ) &
  pids+=($!)
done
for pid in "${pids[@]}"; do wait "$pid"; done
trap - INT TERM

status=0
printf '%-24s %12s %10s %8s %8s %9s\n' target runs execs/s cov ft findings
for t in "${targets[@]}"; do
  dir=$build/$run/$t
  log=$dir/log
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
  speed=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$log" | tail -1)
  cov=$(grep -o 'cov: [0-9]*' "$log" | tail -1 | cut -d' ' -f2)
  ft=$(grep -o 'ft: [0-9]*' "$log" | tail -1 | cut -d' ' -f2)
  findings=$(find "$dir/findings" -type f \( -name 'crash-*' -o -name 'leak-*' -o -name 'timeout-*' -o -name 'oom-*' \) | sort)
  count=$(printf '%s' "$findings" | grep -c . || true)
  printf '%-24s %12s %10s %8s %8s %9s\n' "$t" "${runs:-?}" "${speed:-?}" "${cov:-?}" "${ft:-?}" "$count"
  if [[ $count -gt 0 ]]; then
    status=1
    while read -r f; do
      echo "  finding: $f"
    done <<<"$findings"
    grep -E '^(reply parser|host frame|frame reader):|^  (command|frame body)|^SUMMARY' "$log" | sed 's/^/    /'
  elif [[ $(cat "$dir/rc" 2>/dev/null) != 0 || -z $runs ]]; then
    status=1
    echo "  $t did not run to the end; see $log"
  fi
done

if [[ $coverage -eq 1 ]]; then
  objects=()
  for t in "${targets[@]}"; do objects+=(-object "$build/fuzz/$t"); done
  profiles=$(find "$build/$run" -name '*.profraw')
  if [[ -z $profiles ]]; then
    echo "fuzz: no coverage profiles were written" >&2
    exit 1
  fi
  # shellcheck disable=SC2086  # one profile per word; the paths hold no spaces
  llvm-profdata merge -sparse -o "$build/$run/merged.profdata" $profiles || exit 1
  echo
  echo "lines reached by ${targets[*]} (${seconds} s each, from the seed corpus)"
  printf '%-36s %8s %8s %8s\n' file lines reached percent
  # The project's own sources; the targets, the tests and the system's headers are not measured.
  llvm-cov report "${objects[@]}" -instr-profile="$build/$run/merged.profdata" \
    -ignore-filename-regex='(^/usr/|/fuzz/|/tests/|/build)' 2>/dev/null |
    awk -v root="$root/" '
      $1 ~ /\.(cpp|h)$/ {
        file = $1; sub("^" root, "", file)
        lines = $8; missed = $9
        printf "%-36s %8d %8d %7.1f%%\n", file, lines, lines - missed, lines ? 100 * (lines - missed) / lines : 100
        if (file ~ /^link\//) { linkLines += lines; linkMissed += missed }
      }
      END {
        if (linkLines) printf "%-36s %8d %8d %7.1f%%\n", "link/ (all files)", linkLines, linkLines - linkMissed, 100 * (linkLines - linkMissed) / linkLines
      }'
fi
exit $status
