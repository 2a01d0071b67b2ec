// Exchange time against its floor, CPU while waiting, allocations per exchange.
//
// The floor of one exchange: the bytes of the host frame and of the reply on
// the wire at 10 bits per byte, the stand-in's turnaround, and the one empty
// 100 ms read that the link always makes after a complete reply. The paced
// stand-in keeps the line's time both ways: it takes a frame as received once
// its bytes would have crossed the wire, and sends each reply byte in its time.

#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "bench/link_session.h"
#include "bench/registry.h"
#include "bench/silent_line.h"
#include "link/link.h"
#include "support/stand_in.h"

namespace bench {
namespace {

constexpr int kStandInPort = 1;
constexpr int kSilentPort = 2;
constexpr int kTurnaroundMs = 10;
constexpr double kQuietReadMs = 100;
constexpr double kBitsPerByte = 10;
constexpr std::array kBauds = {9600, 19200, 57600, 115200};
constexpr int kExchangeIterations = 15;
constexpr int kEightLinesIterations = 4;

// A typed edit line is at most 36 characters.
constexpr const char* kLine36 = "Line of exactly thirty-six chars: 36";
static_assert(std::char_traits<char>::length(kLine36) == 36);

constexpr std::array<const char*, 8> kEightLines = {
    "Header line 0, thirty-six characters", "Header line 1, thirty-six characters",
    "Header line 2, thirty-six characters", "Header line 3, thirty-six characters",
    "Header line 4, thirty-six characters", "Header line 5, thirty-six characters",
    "Advert line 6, thirty-six characters", "Advert line 7, thirty-six characters",
};

// The stand-in pacing its answers at the line's baud rate.
test_support::StandInProcess& TheStandIn() {
  static test_support::StandInProcess standIn;
  return standIn;
}

double WireMs(int bytes, int baud) {
  return bytes * kBitsPerByte * 1000.0 / baud;
}
double LineFloorMs(const StepOutcome& o, int baud) {
  return WireMs(o.requestBytes + o.replyBytes, baud) + kTurnaroundMs + kQuietReadMs;
}

double Median(std::vector<double> values) {
  if (values.empty()) {
    return 0;
  }
  std::sort(values.begin(), values.end());
  const std::size_t middle = values.size() / 2;
  return values.size() % 2 == 1 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

// The link opened on the stand-in at baud, with one exchange done untimed so
// that the stand-in has seen the baud. That first exchange after opening is
// the likeliest to allocate something lazily: its outcome goes to warmUp.
bool ConnectStandIn(benchmark::State& state, int baud, StepOutcome& warmUp) {
  std::string error;
  test_support::StandInProcess& standIn = TheStandIn();
  if (!standIn.Running() && !standIn.Start({"--pace", "--turnaround", std::to_string(kTurnaroundMs)})) {
    state.SkipWithError(standIn.Error().c_str());
    return false;
  }
  if (!UseLink(kStandInPort, standIn.DevicePath(), baud, error)) {
    state.SkipWithError(error.c_str());
    return false;
  }
  warmUp = RunStep({Step::Kind::Status});
  if (!warmUp.delivered || warmUp.errorFlags != 0) {
    state.SkipWithError("the stand-in did not answer the status command");
    return false;
  }
  return true;
}

bool Failed(benchmark::State& state, const StepOutcome& o) {
  if (o.returned != 0 || !o.delivered) {
    state.SkipWithError("the link refused the exchange or delivered no result");
    return true;
  }
  if (o.errorFlags != 0) {
    const std::string message = "the exchange ended with error flags " + std::to_string(o.errorFlags);
    state.SkipWithError(message.c_str());
    return true;
  }
  return false;
}

struct AllocationTally {
  uint64_t exchanges = 0;
  uint64_t mostAllocations = 0;
  uint64_t mostNewCalls = 0;
  void Add(const StepOutcome& o) {
    ++exchanges;
    mostAllocations = std::max(mostAllocations, o.allocations.allocations);
    mostNewCalls = std::max(mostNewCalls, o.allocations.newCalls);
  }
  void Report(benchmark::State& state) const {
    state.counters["exchanges"] = static_cast<double>(exchanges);
    state.counters["allocs_max"] = static_cast<double>(mostAllocations);
    state.counters["new_max"] = static_cast<double>(mostNewCalls);
  }
};

void BM_Exchange(benchmark::State& state, Step step, int baud) {
  StepOutcome warmUp;
  if (!ConnectStandIn(state, baud, warmUp)) {
    return;
  }
  std::vector<double> times;
  times.reserve(kExchangeIterations);
  AllocationTally tally;
  tally.Add(warmUp);
  StepOutcome last;
  for (auto _ : state) {
    last = RunStep(step);
    if (Failed(state, last)) {
      return;
    }
    state.SetIterationTime(last.wallMs / 1000.0);
    times.push_back(last.wallMs);
    tally.Add(last);
  }
  state.counters["median_ms"] = Median(times);
  state.counters["floor_line_ms"] = LineFloorMs(last, baud);
  state.counters["request_bytes"] = last.requestBytes;
  state.counters["reply_bytes"] = last.replyBytes;
  tally.Report(state);
}

// Status, then header lines 0 to 7, as the window's write button does; an error stops it, as it stops the
// window.
void BM_WriteEightLines(benchmark::State& state, int baud) {
  StepOutcome warmUp;
  if (!ConnectStandIn(state, baud, warmUp)) {
    return;
  }
  std::vector<double> times;
  AllocationTally tally;
  tally.Add(warmUp);
  double lineFloor = 0;
  for (auto _ : state) {
    double total = 0;
    lineFloor = 0;
    for (int k = -1; k < 8; ++k) {
      const Step step = k < 0 ? Step{Step::Kind::Status} : Step{Step::Kind::WriteLine, k, kEightLines[k]};
      const StepOutcome o = RunStep(step);
      if (Failed(state, o)) {
        return;
      }
      total += o.wallMs;
      lineFloor += LineFloorMs(o, baud);
      tally.Add(o);
    }
    state.SetIterationTime(total / 1000.0);
    times.push_back(total);
  }
  state.counters["median_ms"] = Median(times);
  state.counters["floor_line_ms"] = lineFloor;
  tally.Report(state);
}

double CpuMs(const rusage& usage) {
  return usage.ru_utime.tv_sec * 1e3 + usage.ru_utime.tv_usec / 1e3 + usage.ru_stime.tv_sec * 1e3 +
         usage.ru_stime.tv_usec / 1e3;
}

// One status command to a printer that never answers: the link reads until about five seconds of silence.
void BM_SilentWait(benchmark::State& state) {
  SilentLine line;
  std::string error;
  if (!line.Open(error) || !UseLink(kSilentPort, line.DevicePath(), kBauds.front(), error)) {
    state.SkipWithError(error.c_str());
    return;
  }
  AllocationTally tally;
  double cpuMs = 0;
  double wallMs = 0;
  long wakeUps = 0;
  for (auto _ : state) {
    rusage before{};
    rusage after{};
    ::getrusage(RUSAGE_THREAD, &before);
    const StepOutcome o = RunStep({Step::Kind::Status});
    ::getrusage(RUSAGE_THREAD, &after);
    if (!o.delivered || o.errorFlags != ErrorFlag::NoReply) {
      state.SkipWithError("a silent printer should end the exchange with the no-reply flag");
      break;
    }
    state.SetIterationTime(o.wallMs / 1000.0);
    cpuMs += CpuMs(after) - CpuMs(before);
    wallMs += o.wallMs;
    wakeUps += (after.ru_nvcsw - before.ru_nvcsw) + (after.ru_nivcsw - before.ru_nivcsw);
    tally.Add(o);
  }
  ReleaseLink();  // the pseudo-terminal goes with this function
  const double runs = static_cast<double>(std::max<uint64_t>(tally.exchanges, 1));
  state.counters["cpu_ms"] = cpuMs / runs;
  state.counters["wall_ms"] = wallMs / runs;
  state.counters["cpu_percent"] = wallMs > 0 ? 100.0 * cpuMs / wallMs : 0;
  state.counters["context_switches"] = static_cast<double>(wakeUps) / runs;
  tally.Report(state);
}

}  // namespace

void RegisterExchangeBenchmarks() {
  const Step status{Step::Kind::Status};
  const Step line{Step::Kind::WriteLine, 3, kLine36};
  for (int baud : kBauds) {
    benchmark::RegisterBenchmark(NameAt(names::kStatus, baud).c_str(), BM_Exchange, status, baud)
        ->Iterations(kExchangeIterations)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(NameAt(names::kLine, baud).c_str(), BM_Exchange, line, baud)
        ->Iterations(kExchangeIterations)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
  }
  for (int baud : kBauds) {
    benchmark::RegisterBenchmark(NameAt(names::kEightLines, baud).c_str(), BM_WriteEightLines, baud)
        ->Iterations(kEightLinesIterations)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
  }
  benchmark::RegisterBenchmark(names::kSilentWait, BM_SilentWait)
      ->Iterations(1)
      ->UseManualTime()
      ->Unit(benchmark::kMillisecond);
}

void StopExchangeBenchmarks() {
  ReleaseLink();
  TheStandIn().Stop();
}

std::vector<int> ExchangeBauds() {
  return {kBauds.begin(), kBauds.end()};
}

}  // namespace bench
