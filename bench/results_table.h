#pragma once
// Collects the benchmarks' runs as they finish (and shows them as the console
// reporter does), then prints the one table of figures against their targets.

#include <benchmark/benchmark.h>

#include <map>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace bench {

class ResultsCollector : public benchmark::ConsoleReporter {
 public:
  ResultsCollector() : benchmark::ConsoleReporter(OO_None) {}
  void ReportRuns(const std::vector<Run>& runs) override;

  // The run of a benchmark by its registered name; with aggregate ("median"), that aggregate of its
  // repetitions. nullptr when it did not run.
  const Run* Find(std::string_view name, std::string_view aggregate = {}) const;

 private:
  std::map<std::string, Run, std::less<>> runs_;
};

// startupNote: empty when the start-up benchmark ran, else why it did not; pairs: how many pairs of starts
// were timed.
void PrintResultsTable(const ResultsCollector& results, const std::vector<int>& bauds,
                       const std::string& startupNote, int pairs, std::ostream& out);

}  // namespace bench
