// Start-up of the window program against a bare Qt window of the same size:
// launch → first painted window, and peak memory. Median of several starts,
// after one start of each that is not counted (it fills the file caches).

#include <benchmark/benchmark.h>

#include <set>
#include <string>
#include <vector>

#include "bench/bench_paths.h"
#include "bench/registry.h"
#include "bench/window_probe.h"

namespace bench {
namespace {

// How long the program runs on after its first paint before it is ended: its peak memory is taken over this.
constexpr int kSettleMs = 300;

void BM_Startup(benchmark::State& state, std::vector<std::string> command) {
  static std::set<std::vector<std::string>> warmed;
  if (warmed.insert(command).second) {
    (void)MeasureStartup(command, 0);
  }
  StartupSample sample;
  for (auto _ : state) {
    sample = MeasureStartup(command, kSettleMs);
    if (!sample.ok) {
      state.SkipWithError(sample.error.c_str());
      return;
    }
    state.SetIterationTime(sample.paintedMs / 1000.0);
  }
  state.counters["painted_ms"] = sample.paintedMs;
  state.counters["mapped_ms"] = sample.mappedMs;
  state.counters["maxrss_mib"] = static_cast<double>(sample.maxRssKiB) / 1024.0;
  state.counters["process_cpu_ms"] = sample.cpuMs;
  state.counters["width"] = sample.width;
  state.counters["height"] = sample.height;
}

void Register(const char* name, const std::vector<std::string>& command) {
  benchmark::RegisterBenchmark(name, BM_Startup, command)
      ->Iterations(1)
      ->Repetitions(kStartupRuns)
      ->ReportAggregatesOnly(true)
      ->UseManualTime()
      ->Unit(benchmark::kMillisecond);
}

}  // namespace

std::string RegisterStartupBenchmarks() {
  if (std::string(paths::kTivlan).empty()) {
    return "the window program tivlan is not part of this build";
  }
  const std::string unavailable = ProbeUnavailableReason();
  if (!unavailable.empty()) {
    return unavailable;
  }
  Register(names::kStartupTivlan, {paths::kTivlan});
  Register(names::kStartupBare, {paths::kBareWindow});
  Register(names::kStartupBareLabel, {paths::kBareWindow, "--label"});
  return {};
}

}  // namespace bench
