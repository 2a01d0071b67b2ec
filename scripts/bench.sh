#!/usr/bin/env bash
# Builds the benchmarks (Release) into build-bench, runs them all and prints
# one table: exchange times against their floors on the paced printer
# stand-in, CPU while waiting, allocations per exchange, tivlan-cli as a
# whole process (eight ports at once against one, status against its
# exchange's floor, -b auto, apply with nothing to write against read), the
# window program's start-up and memory beside a Qt window of the same size
# showing one text label (under Xvfb), and the Ansible collection's example
# playbook on eight shops against one.
#   scripts/bench.sh                  print the table
#   scripts/bench.sh --write-results  also write it to bench/RESULTS.md
# Google Benchmark's own report: build-bench/bench-details.txt. About two minutes.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
dir=$root/build-bench
write_results=0
for arg in "$@"; do
  case $arg in
    --write-results) write_results=1 ;;
    -h | --help)
      sed -n '2,8p' "$0" | sed 's/^# \{0,1\}//'
      exit 0
      ;;
    *)
      echo "bench.sh: unknown argument '$arg' (see --help)" >&2
      exit 2
      ;;
  esac
done

mkdir -p "$dir"
echo "building into $dir ..." >&2
if ! { cmake -S "$root" -B "$dir" -DCMAKE_BUILD_TYPE=Release -DTIVLAN_BENCH=ON &&
  cmake --build "$dir" -j"${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}" --target tivlan-bench tivlan-printer-sim; } >"$dir/build.log" 2>&1; then
  tail -30 "$dir/build.log" >&2
  echo "bench.sh: the build failed (see $dir/build.log)" >&2
  exit 1
fi

# shellcheck source=lib/window-driver.sh
source "$root/scripts/lib/window-driver.sh"
XVFB_PID=""
cleanup() {
  if [[ -n $XVFB_PID ]]; then
    kill "$XVFB_PID" 2>/dev/null && wait "$XVFB_PID" 2>/dev/null
  fi
  true
}
trap cleanup EXIT
# The start-up figures are taken on a bare X server of our own, whatever DISPLAY was.
unset DISPLAY
if command -v Xvfb >/dev/null && command -v xdpyinfo >/dev/null; then
  start_xvfb || echo "bench.sh: no Xvfb; the start-up figures are left out" >&2
else
  echo "bench.sh: Xvfb or xdpyinfo missing; the start-up figures are left out" >&2
fi

echo "running the benchmarks (about two minutes) ..." >&2
table=$dir/bench-table.md
"$dir/bench/tivlan-bench" >"$table" 2>"$dir/bench-details.txt" || {
  tail -20 "$dir/bench-details.txt" >&2
  echo "bench.sh: the benchmarks failed (see $dir/bench-details.txt)" >&2
  exit 1
}
echo "running the collection's playbook on one shop and on eight (about a minute) ..." >&2
python3 "$root/bench/ansible_bench.py" --cli "$dir/cli/tivlan-cli" --sim "$dir/sim/tivlan-printer-sim" \
  --collection "$root/ansible" >>"$table" 2>>"$dir/bench-details.txt" || {
  tail -40 "$dir/bench-details.txt" >&2
  echo "bench.sh: the collection's benchmark failed (see $dir/bench-details.txt)" >&2
  exit 1
}
cat "$table"

if ((write_results)); then
  cpu=$(sed -n 's/^model name[[:space:]]*: //p' /proc/cpuinfo | head -1)
  {
    echo "# Benchmark results"
    echo
    echo "Figures from one run on one machine, not promises: $(date -u +%Y-%m-%d), $(nproc) CPUs ($cpu), Linux $(uname -r)."
    echo "Made with \`scripts/bench.sh --write-results\`; start-up under Xvfb (a bare X server, no window manager)."
    echo
    echo "running the collection's playbook on one shop and on eight (about a minute) ..." >&2
python3 "$root/bench/ansible_bench.py" --cli "$dir/cli/tivlan-cli" --sim "$dir/sim/tivlan-printer-sim" \
  --collection "$root/ansible" >>"$table" 2>>"$dir/bench-details.txt" || {
  tail -40 "$dir/bench-details.txt" >&2
  echo "bench.sh: the collection's benchmark failed (see $dir/bench-details.txt)" >&2
  exit 1
}
cat "$table"
    echo
    cat <<'NOTES'
How to read it:

- Exchanges run against `tivlan-printer-sim --pace --turnaround 10`: the
  stand-in keeps the line's pace both ways at the baud rate the link set (10
  bits per byte): it takes a host frame as received once its bytes would have
  crossed the line, waits its 10 ms turnaround, and sends each reply byte in
  its time. Measured is the median of the timed exchanges, from the call to
  its return, delivery included.
- The floor: (host frame + reply bytes) × 10 / baud + turnaround + 100 ms,
  the one empty read that the link makes after every complete reply.
- Allocations: malloc, calloc, realloc, the aligned allocators and every
  operator new of the process are counted between the call and its return.
- CPU: getrusage of the calling thread around one exchange with a printer
  that never answers (about five seconds of empty reads).
- Start-up: from the fork to the first drawing into the program's mapped
  top-level window (the first X DAMAGE event on it), and the process's max
  RSS over its life, which goes on 300 ms after that first paint (the work
  the window leaves for after its first paint is done by then, and
  counted). The yardstick is a Qt Widgets window of the same size showing
  one text label, built with the same compiler flags: it loads the font
  system (fontconfig, FreeType, a font file) as the window program does.
  The two start in alternating pairs (tivlan first, then the label window
  first); the ratio is the median of the pairs' ratios, the times and sizes
  the medians of each program's starts. One start of each before the pairs
  is not counted. CPU is the process's user + system time over its life.
- tivlan-cli: the program started and waited for, stdout and stderr to
  /dev/null, every COM port led to a stand-in of its own (`--pace`, so each
  port's line keeps its real pace). Eight ports at once: `write` with its
  read-back (17 exchanges a port) on eight stand-ins against the same on
  one; each port runs in its own process, so the eight should take about as
  long as one. Status: start to exit against the floor of its one exchange.
  `-b auto`: a stand-in that answers only at 115200, the rate tried last,
  so three probes wait their 500 ms in vain before the one exchange; the
  floor is those three waits and that exchange's floor.
- apply where nothing differs against read: a stand-in (paced, 19200 baud)
  that holds the header file's lines; both make the status check and read
  the eight lines, and apply then compares them and writes nothing.
- The collection: `bench/ansible_bench.py` runs the example playbook
  `examples/shops.yml` (with its backup) under the real ansible-playbook,
  local connection, forks 8, on one shop and on eight, each shop's printer a
  paced stand-in of its own at 19200 baud; every run changes five of the
  eight lines of every printer it runs on, so each writes and reads back.
  Medians of five runs of each, taken in turn.
- Repetitions of the benchmarks run in random order, so that a change in the
  machine's load falls on all of them alike.
NOTES
  } >"$root/bench/RESULTS.md"
  echo "written: $root/bench/RESULTS.md" >&2
fi
