// tivlan-cli as a whole process against paced printer stand-ins:
//   - write with its read-back on eight ports at once against one port
//     (each port in its own process: the eight should take about as long as one);
//   - status, start to exit, against the floor of its one exchange;
//   - -b auto with the printer at the rate tried last, beside its floor:
//     three short waits at the wrong rates and one exchange at the right one;
//   - apply of the header a printer holds already (nothing to write) against
//     read of the same printer: apply's comparison costs no exchange of its own.
// Every COM port of each run leads to a stand-in of the benchmark.

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "bench/bench_paths.h"
#include "bench/registry.h"
#include "support/c_strings.h"
#include "support/stand_in.h"

namespace bench {
namespace {

constexpr int kComCount = 8;
constexpr int kBaud = 19200;
constexpr int kLastBaud = 115200;  // the rate -b auto tries last
constexpr int kWrongRates = 3;
constexpr double kProbeWaitMs = 500;  // tivlan-cli's default --probe-wait
constexpr double kTurnaroundMs = 10;  // the paced stand-in's
constexpr double kQuietReadMs = 100;  // the empty read after every complete reply
constexpr double kBitsPerByte = 10;
constexpr int kStatusFrameBytes = 11;  // 74 "W"
constexpr int kStatusReplyBytes = 17;  // no data, six status bytes
constexpr int kWriteIterations = 5;
constexpr int kStatusIterations = 15;
constexpr int kAutoIterations = 5;
constexpr int kHeldIterations = 7;

// Eight lines of 36 characters: the longest a typed line is.
constexpr const char* kHeaderFile =
    "Header line 1, thirty-six characters\nHeader line 2, thirty-six characters\n"
    "Header line 3, thirty-six characters\nHeader line 4, thirty-six characters\n"
    "Header line 5, thirty-six characters\nHeader line 6, thirty-six characters\n"
    "Advert line 7, thirty-six characters\nAdvert line 8, thirty-six characters\n";

double ExchangeFloorMs(int frameBytes, int replyBytes, int baud) {
  return (frameBytes + replyBytes) * kBitsPerByte * 1000.0 / baud + kTurnaroundMs + kQuietReadMs;
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const std::size_t middle = values.size() / 2;
  return values.size() % 2 == 1 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

// The stand-ins, started once: eight paced at whatever rate is set, and one
// that answers only at the last rate -b auto tries.
struct Printers {
  std::vector<std::unique_ptr<test_support::StandInProcess>> paced;
  test_support::StandInProcess lastRate;
  test_support::StandInProcess holding;  // holds the header file's lines from its start
  std::string headerPath;
  std::string error;

  bool Start() {
    if (!error.empty() || !paced.empty()) {
      return error.empty();
    }
    for (int i = 0; i < kComCount; ++i) {
      paced.push_back(std::make_unique<test_support::StandInProcess>());
      if (!paced.back()->Start({"--pace"})) {
        error = "the paced stand-in did not start: " + paced.back()->Error();
        return false;
      }
    }
    if (!lastRate.Start({"--pace", "--baud", std::to_string(kLastBaud)})) {
      error = "the stand-in at " + std::to_string(kLastBaud) + " baud did not start: " + lastRate.Error();
      return false;
    }
    std::vector<std::string> held = {"--pace"};
    const std::string lines = kHeaderFile;
    std::size_t start = 0;
    for (int index = 0; start < lines.size(); ++index) {
      const std::size_t end = lines.find('\n', start);
      held.insert(held.end(), {"--line", std::to_string(index) + "=" + lines.substr(start, end - start)});
      start = end + 1;
    }
    if (!holding.Start(held)) {
      error = "the stand-in that holds the header did not start: " + holding.Error();
      return false;
    }
    char pattern[] = "/tmp/tivlan-bench-header-XXXXXX";
    const int fd = ::mkstemp(pattern);
    if (fd < 0 || ::write(fd, kHeaderFile, std::char_traits<char>::length(kHeaderFile)) < 0) {
      error = "cannot write the header file";
      return false;
    }
    ::close(fd);
    headerPath = pattern;
    return true;
  }
  void Stop() {
    paced.clear();
    (void)lastRate.Stop();
    (void)holding.Stop();
    if (!headerPath.empty()) {
      ::unlink(headerPath.c_str());
    }
  }
};

Printers& ThePrinters() {
  static Printers printers;
  return printers;
}

// COMn leads to the nth device; every other COM to a path with nothing behind it.
std::vector<std::string> EnvironmentFor(const std::vector<std::string>& devices) {
  std::vector<std::string> env;
  for (char** e = environ; *e != nullptr; ++e) {
    const std::string entry = *e;
    if (!entry.starts_with("TIVLAN_COM")) {
      env.push_back(entry);
    }
  }
  for (int n = 1; n <= kComCount; ++n) {
    const std::size_t i = static_cast<std::size_t>(n - 1);
    env.push_back("TIVLAN_COM" + std::to_string(n) + "=" +
                  (i < devices.size() ? devices[i] : "/nonexistent/tivlan-bench-COM" + std::to_string(n)));
  }
  return env;
}

// Runs tivlan-cli to its end: the wall time in ms, -1 when it did not exit with 0.
double RunCli(std::vector<std::string> args, std::vector<std::string> env) {
  args.insert(args.begin(), paths::kCli);
  std::vector<char*> argv = test_support::CStrings(args);
  std::vector<char*> envp = test_support::CStrings(env);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  const auto start = std::chrono::steady_clock::now();
  pid_t pid = -1;
  const int spawned = ::posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) {
    return -1;
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  const double ms =
      std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? ms : -1;
}

// Times one command line over the iterations; median_ms and, when given, floor_ms as counters.
void Timed(benchmark::State& state, const std::vector<std::string>& args, const std::vector<std::string>& env,
           double floorMs) {
  std::vector<double> times;
  for (auto _ : state) {
    const double ms = RunCli(args, env);
    if (ms < 0) {
      state.SkipWithError("tivlan-cli did not exit with 0");
      return;
    }
    state.SetIterationTime(ms / 1000.0);
    times.push_back(ms);
  }
  state.counters["median_ms"] = Median(times);
  if (floorMs > 0) {
    state.counters["floor_ms"] = floorMs;
  }
}

void BM_CliWrite(benchmark::State& state, int ports) {
  Printers& printers = ThePrinters();
  if (!printers.Start()) {
    state.SkipWithError(printers.error.c_str());
    return;
  }
  std::vector<std::string> devices;
  std::vector<std::string> args = {"write", "-b", std::to_string(kBaud)};
  for (int n = 1; n <= ports; ++n) {
    devices.push_back(printers.paced[static_cast<std::size_t>(n - 1)]->DevicePath());
    args.insert(args.end(), {"-p", "COM" + std::to_string(n)});
  }
  args.push_back(printers.headerPath);
  Timed(state, args, EnvironmentFor(devices), 0);
}

void BM_CliStatus(benchmark::State& state) {
  Printers& printers = ThePrinters();
  if (!printers.Start()) {
    state.SkipWithError(printers.error.c_str());
    return;
  }
  Timed(state, {"status", "-p", "COM1", "-b", std::to_string(kBaud)},
        EnvironmentFor({printers.paced.front()->DevicePath()}),
        ExchangeFloorMs(kStatusFrameBytes, kStatusReplyBytes, kBaud));
}

void BM_CliAuto(benchmark::State& state) {
  Printers& printers = ThePrinters();
  if (!printers.Start()) {
    state.SkipWithError(printers.error.c_str());
    return;
  }
  Timed(state, {"status", "-p", "COM1", "-b", "auto"}, EnvironmentFor({printers.lastRate.DevicePath()}),
        kWrongRates * kProbeWaitMs + ExchangeFloorMs(kStatusFrameBytes, kStatusReplyBytes, kLastBaud));
}

// read, or apply of the header the printer holds: the same status check and eight lines read.
void BM_CliHeld(benchmark::State& state, bool apply) {
  Printers& printers = ThePrinters();
  if (!printers.Start()) {
    state.SkipWithError(printers.error.c_str());
    return;
  }
  std::vector<std::string> args = {apply ? "apply" : "read", "-p", "COM1", "-b", std::to_string(kBaud)};
  if (apply) {
    args.push_back(printers.headerPath);
  }
  Timed(state, args, EnvironmentFor({printers.holding.DevicePath()}), 0);
}

}  // namespace

void RegisterCliBenchmarks() {
  benchmark::RegisterBenchmark(names::kCliWriteOne, BM_CliWrite, 1)
      ->Iterations(kWriteIterations)
      ->UseManualTime()
      ->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark(names::kCliWriteEight, BM_CliWrite, kComCount)
      ->Iterations(kWriteIterations)
      ->UseManualTime()
      ->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark(names::kCliStatus, BM_CliStatus)
      ->Iterations(kStatusIterations)
      ->UseManualTime()
      ->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark(names::kCliAuto, BM_CliAuto)
      ->Iterations(kAutoIterations)
      ->UseManualTime()
      ->Unit(benchmark::kMillisecond);
  for (const bool apply : {false, true}) {
    benchmark::RegisterBenchmark(apply ? names::kCliApplyHeld : names::kCliReadHeld, BM_CliHeld, apply)
        ->Iterations(kHeldIterations)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
  }
}

void StopCliBenchmarks() {
  ThePrinters().Stop();
}

}  // namespace bench
