#include "bench/results_table.h"

#include <algorithm>
#include <cstdio>

#include "bench/alloc_count.h"
#include "bench/registry.h"

namespace bench {
namespace {

constexpr double kExchangeRatioTarget = 1.02;
constexpr double kCpuPercentTarget = 1.0;
constexpr double kStartupRatioTarget = 1.2;

struct Row {
  std::string measure;
  std::string measured;
  std::string against;
  std::string ratio;
  std::string target;
  std::string met;
};

std::string Fixed(double value, int decimals) {
  char text[64];
  std::snprintf(text, sizeof text, "%.*f", decimals, value);
  return text;
}

std::string Key(std::string_view name, std::string_view aggregate) {
  std::string key(name);
  if (!aggregate.empty()) {
    key += "@";
    key += aggregate;
  }
  return key;
}

double Counter(const benchmark::BenchmarkReporter::Run& run, const char* name) {
  const auto it = run.counters.find(name);
  return it == run.counters.end() ? 0 : it->second.value;
}

const char* Verdict(bool met) { return met ? "yes" : "**no**"; }

// A row for a benchmark that did not give figures.
Row Missing(const std::string& measure, const benchmark::BenchmarkReporter::Run* run, const std::string& why) {
  const std::string reason = run != nullptr && run->error_occurred ? "failed: " + run->error_message : why;
  return {measure, reason, "", "", "", Verdict(false)};
}

bool Usable(const benchmark::BenchmarkReporter::Run* run) { return run != nullptr && !run->error_occurred; }

void ExchangeRow(const ResultsCollector& results, std::vector<Row>& rows, const std::string& name,
                 const std::string& measure) {
  const auto* run = results.Find(name);
  if (!Usable(run)) {
    rows.push_back(Missing(measure, run, "did not run"));
    return;
  }
  const double median = Counter(*run, "median_ms");
  const double lineFloor = Counter(*run, "floor_line_ms");
  const double standInFloor = Counter(*run, "floor_standin_ms");
  const double lineRatio = median / lineFloor;
  const double standInRatio = median / standInFloor;
  std::string bytes;
  if (Counter(*run, "request_bytes") > 0) {
    bytes = " (" + Fixed(Counter(*run, "request_bytes"), 0) + " + " + Fixed(Counter(*run, "reply_bytes"), 0) +
            " bytes)";
  }
  rows.push_back({measure + bytes, Fixed(median, 1) + " ms",
                  "line " + Fixed(lineFloor, 1) + " / stand-in " + Fixed(standInFloor, 1) + " ms",
                  Fixed(lineRatio, 3) + " / " + Fixed(standInRatio, 3), "≤ " + Fixed(kExchangeRatioTarget, 2),
                  Verdict(lineRatio <= kExchangeRatioTarget && standInRatio <= kExchangeRatioTarget)});
}

void AllocationRow(const ResultsCollector& results, const std::vector<int>& bauds, std::vector<Row>& rows) {
  std::vector<std::string> measured;
  for (int baud : bauds) {
    for (const char* prefix : {names::kStatus, names::kLine, names::kEightLines}) {
      measured.push_back(NameAt(prefix, baud));
    }
  }
  measured.emplace_back(names::kSilentWait);
  double exchanges = 0;
  double mostAllocations = 0;
  double mostNewCalls = 0;
  for (const std::string& name : measured) {
    const auto* run = results.Find(name);
    if (Usable(run)) {
      exchanges += Counter(*run, "exchanges");
      mostAllocations = std::max(mostAllocations, Counter(*run, "allocs_max"));
      mostNewCalls = std::max(mostNewCalls, Counter(*run, "new_max"));
    }
  }
  const std::string measure = "heap allocations in one exchange (most over all " + Fixed(exchanges, 0) +
                              " timed exchanges above; malloc family and operator new counted)";
  if (exchanges == 0) {
    rows.push_back(Missing(measure, nullptr, "no exchange ran"));
    return;
  }
  if (!alloc_count::SeesAllocations()) {
    rows.push_back(Missing(measure, nullptr, "the counting allocator does not see allocations here"));
    return;
  }
  rows.push_back({measure, Fixed(mostAllocations, 0) + " (operator new: " + Fixed(mostNewCalls, 0) + ")", "", "",
                  "0", Verdict(mostAllocations == 0)});
}

void CpuRow(const ResultsCollector& results, std::vector<Row>& rows) {
  const std::string measure = "CPU of one exchange with a silent printer (getrusage)";
  const auto* run = results.Find(names::kSilentWait);
  if (!Usable(run)) {
    rows.push_back(Missing(measure, run, "did not run"));
    return;
  }
  const double percent = Counter(*run, "cpu_percent");
  rows.push_back({measure,
                  Fixed(Counter(*run, "cpu_ms"), 2) + " ms CPU, " + Fixed(Counter(*run, "context_switches"), 0) +
                      " context switches",
                  "wall " + Fixed(Counter(*run, "wall_ms") / 1000.0, 2) + " s", Fixed(percent, 3) + " %",
                  "< " + Fixed(kCpuPercentTarget, 0) + " %", Verdict(percent < kCpuPercentTarget)});
}

void StartupRows(const ResultsCollector& results, const std::string& startupNote, std::vector<Row>& rows) {
  const std::string time = "tivlan: launch → first painted window (Xvfb, median of 7)";
  const std::string mapped = "tivlan: launch → window mapped (Xvfb, median of 7)";
  const std::string memory = "tivlan: peak memory, max RSS (Xvfb, median of 7)";
  if (!startupNote.empty()) {
    for (const std::string& measure : {time, memory}) {
      rows.push_back(Missing(measure, nullptr, "not measured: " + startupNote));
    }
    return;
  }
  const auto* app = results.Find(names::kStartupTivlan, "median");
  const auto* bare = results.Find(names::kStartupBare, "median");
  if (!Usable(app) || !Usable(bare)) {
    const auto* failed = !Usable(app) ? results.Find(names::kStartupTivlan) : results.Find(names::kStartupBare);
    for (const std::string& measure : {time, memory}) {
      rows.push_back(Missing(measure, failed, "did not run"));
    }
    return;
  }
  const std::string size = " (" + Fixed(Counter(*app, "width"), 0) + "×" + Fixed(Counter(*app, "height"), 0) +
                           " and " + Fixed(Counter(*bare, "width"), 0) + "×" + Fixed(Counter(*bare, "height"), 0) +
                           ")";
  const double painted = Counter(*app, "painted_ms") / Counter(*bare, "painted_ms");
  rows.push_back({time + size, Fixed(Counter(*app, "painted_ms"), 1) + " ms",
                  "bare Qt window " + Fixed(Counter(*bare, "painted_ms"), 1) + " ms", Fixed(painted, 2),
                  "≤ " + Fixed(kStartupRatioTarget, 1), Verdict(painted <= kStartupRatioTarget)});
  const double mappedRatio = Counter(*app, "mapped_ms") / Counter(*bare, "mapped_ms");
  rows.push_back({mapped, Fixed(Counter(*app, "mapped_ms"), 1) + " ms",
                  "bare Qt window " + Fixed(Counter(*bare, "mapped_ms"), 1) + " ms", Fixed(mappedRatio, 2), "—",
                  "—"});
  const double rss = Counter(*app, "maxrss_mib") / Counter(*bare, "maxrss_mib");
  rows.push_back({memory, Fixed(Counter(*app, "maxrss_mib"), 1) + " MiB",
                  "bare Qt window " + Fixed(Counter(*bare, "maxrss_mib"), 1) + " MiB", Fixed(rss, 2),
                  "≤ " + Fixed(kStartupRatioTarget, 1), Verdict(rss <= kStartupRatioTarget)});
}

std::string Cell(const std::string& text) { return text.empty() ? "—" : text; }

}  // namespace

void ResultsCollector::ReportRuns(const std::vector<Run>& runs) {
  benchmark::ConsoleReporter::ReportRuns(runs);
  for (const Run& run : runs) {
    const std::string aggregate = run.run_type == Run::RT_Aggregate ? run.aggregate_name : std::string();
    runs_.insert_or_assign(Key(run.run_name.function_name, aggregate), run);
  }
}

const benchmark::BenchmarkReporter::Run* ResultsCollector::Find(std::string_view name,
                                                                std::string_view aggregate) const {
  const auto it = runs_.find(Key(name, aggregate));
  return it == runs_.end() ? nullptr : &it->second;
}

void PrintResultsTable(const ResultsCollector& results, const std::vector<int>& bauds,
                       const std::string& startupNote, std::ostream& out) {
  std::vector<Row> rows;
  for (int baud : bauds) {
    const std::string at = ", " + std::to_string(baud) + " baud";
    ExchangeRow(results, rows, NameAt(names::kStatus, baud), "74 \"W\"" + at);
    ExchangeRow(results, rows, NameAt(names::kLine, baud), "43, a 36-character line" + at);
  }
  for (int baud : bauds) {
    ExchangeRow(results, rows, NameAt(names::kEightLines, baud), "write all eight lines (74 + 8 × 43), " +
                                                                  std::to_string(baud) + " baud");
  }
  AllocationRow(results, bauds, rows);
  CpuRow(results, rows);
  StartupRows(results, startupNote, rows);

  out << "| Measure | Measured | Against | Ratio | Target | Met |\n";
  out << "|---|---|---|---|---|---|\n";
  for (const Row& row : rows) {
    out << "| " << row.measure << " | " << Cell(row.measured) << " | " << Cell(row.against) << " | "
        << Cell(row.ratio) << " | " << Cell(row.target) << " | " << Cell(row.met) << " |\n";
  }
}

}  // namespace bench
