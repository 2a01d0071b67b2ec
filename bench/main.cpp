// The benchmarks of the printer link and of the window program's start-up.
// Google Benchmark's own report goes to stderr as the runs finish; stdout gets
// the one table of figures against their targets.

#include <benchmark/benchmark.h>

#include <iostream>

#include "bench/registry.h"
#include "bench/results_table.h"

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
    return 1;
  }
  bench::RegisterExchangeBenchmarks();
  const std::string startupNote = bench::RegisterStartupBenchmarks();

  bench::ResultsCollector results;
  results.SetOutputStream(&std::cerr);
  results.SetErrorStream(&std::cerr);
  benchmark::RunSpecifiedBenchmarks(&results);
  bench::StopExchangeBenchmarks();

  bench::PrintResultsTable(results, bench::ExchangeBauds(), startupNote, std::cout);
  benchmark::Shutdown();
  return 0;
}
