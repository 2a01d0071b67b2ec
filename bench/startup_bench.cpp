// Start-up of the window program beside its yardstick, a Qt window of the
// same size showing one text label: launch → first painted window, and peak
// memory. The two start in alternating pairs (tivlan first, then the label
// window first, ...), so that a change in the machine's load falls on both
// alike; each pair gives one ratio, and the figures are the medians. One
// start of each before the pairs is not counted (it fills the file caches).

#include <benchmark/benchmark.h>

#include <algorithm>
#include <string>
#include <vector>

#include "bench/bench_paths.h"
#include "bench/registry.h"
#include "bench/window_probe.h"

namespace bench {
namespace {

// How long a program runs on after its first paint before it is ended: its peak memory is taken over this.
constexpr int kSettleMs = 300;

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const std::size_t middle = values.size() / 2;
  return values.size() % 2 == 1 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

// The samples of one program over the pairs.
struct Series {
  std::vector<double> paintedMs;
  std::vector<double> maxRssMiB;
  std::vector<double> cpuMs;
  int width = 0;
  int height = 0;

  void Add(const StartupSample& sample) {
    paintedMs.push_back(sample.paintedMs);
    maxRssMiB.push_back(static_cast<double>(sample.maxRssKiB) / 1024.0);
    cpuMs.push_back(sample.cpuMs);
    width = sample.width;
    height = sample.height;
  }
  void Report(benchmark::State& state, const std::string& prefix) const {
    state.counters[prefix + "_painted_ms"] = Median(paintedMs);
    state.counters[prefix + "_maxrss_mib"] = Median(maxRssMiB);
    state.counters[prefix + "_cpu_ms"] = Median(cpuMs);
    state.counters[prefix + "_width"] = width;
    state.counters[prefix + "_height"] = height;
  }
};

// Each pair's ratio, own ÷ yardstick.
std::vector<double> Ratios(const std::vector<double>& own, const std::vector<double>& yardstick) {
  std::vector<double> ratios;
  for (std::size_t i = 0; i < own.size() && i < yardstick.size(); ++i) {
    ratios.push_back(own[i] / yardstick[i]);
  }
  return ratios;
}

void BM_StartupPairs(benchmark::State& state) {
  const std::vector<std::string> tivlan = {paths::kTivlan};
  const std::vector<std::string> label = {paths::kLabelWindow};
  (void)MeasureStartup(tivlan, 0);
  (void)MeasureStartup(label, 0);
  Series own;
  Series yardstick;
  for (auto _ : state) {
    for (int pair = 0; pair < kStartupRuns; ++pair) {
      const bool tivlanFirst = pair % 2 == 0;
      for (int turn = 0; turn < 2; ++turn) {
        const bool isTivlan = (turn == 0) == tivlanFirst;
        const StartupSample sample = MeasureStartup(isTivlan ? tivlan : label, kSettleMs);
        if (!sample.ok) {
          state.SkipWithError(sample.error.c_str());
          return;
        }
        (isTivlan ? own : yardstick).Add(sample);
      }
    }
  }
  own.Report(state, "tivlan");
  yardstick.Report(state, "label");
  state.counters["painted_ratio"] = Median(Ratios(own.paintedMs, yardstick.paintedMs));
  state.counters["maxrss_ratio"] = Median(Ratios(own.maxRssMiB, yardstick.maxRssMiB));
  state.counters["pairs"] = static_cast<double>(own.paintedMs.size());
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
  benchmark::RegisterBenchmark(names::kStartupPairs, BM_StartupPairs)
      ->Iterations(1)
      ->Repetitions(1)
      ->Unit(benchmark::kMillisecond);
  return {};
}

}  // namespace bench
