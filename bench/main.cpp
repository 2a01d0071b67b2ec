// The benchmarks of the printer link and of the window program's start-up.
// Google Benchmark's own report goes to stderr as the runs finish; stdout gets
// the one table of figures against their targets.

#include <benchmark/benchmark.h>

#include <iostream>
#include <string_view>
#include <vector>

#include "bench/registry.h"
#include "bench/results_table.h"

int main(int argc, char** argv) {
  // Repetitions of different benchmarks are run in random order unless told
  // otherwise, so that a change in the machine's load falls on all of them alike.
  std::vector<char*> args(argv, argv + argc);
  std::string interleave = "--benchmark_enable_random_interleaving=true";
  bool given = false;
  for (std::string_view arg : args) {
    given = given || arg.starts_with("--benchmark_enable_random_interleaving");
  }
  if (!given) {
    args.insert(args.begin() + 1, interleave.data());
  }
  args.push_back(nullptr);
  argc = static_cast<int>(args.size()) - 1;
  argv = args.data();
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
    return 1;
  }
  bench::RegisterExchangeBenchmarks();
  bench::RegisterCliBenchmarks();
  const std::string startupNote = bench::RegisterStartupBenchmarks();

  bench::ResultsCollector results;
  results.SetOutputStream(&std::cerr);
  results.SetErrorStream(&std::cerr);
  benchmark::RunSpecifiedBenchmarks(&results);
  bench::StopExchangeBenchmarks();
  bench::StopCliBenchmarks();

  bench::PrintResultsTable(results, bench::ExchangeBauds(), startupNote, bench::kStartupRuns, std::cout);
  benchmark::Shutdown();
  return 0;
}
