/*
 * Gathers finished benchmark runs and renders them as one Markdown table of figures against
 * targets. ReportRuns stores the runs while they finish; afterwards PrintResultsTable lets the row
 * functions look them up through Find, read their counters and append to one shared vector, whose
 * order is the order of print. A row that lacks its figures is still printed, with the reason and
 * a failed verdict. Counter names must match those the benchmarks set, because an absent counter
 * reads as 0.
 */
#include "bench/results_table.h"

#include <algorithm>
#include <cstdio>

#include "bench/alloc_count.h"
#include "bench/registry.h"

namespace bench {
namespace {

constexpr double kExchangeRatioTarget = 1.02;
// Already in percent of wall time, and compared with a strict less-than: 50 ms of CPU in 5000 ms
// is exactly 1 % and does not pass.
constexpr double kCpuPercentTarget = 1.0;
// Against a Qt window of the same size showing one text label.
constexpr double kStartupTimeRatioTarget = 1.10;
constexpr double kStartupMemoryRatioTarget = 1.05;
constexpr double kCliRatioTarget = 1.1;

// One table line, its cells already formatted. Rows are built by position in braces, so the order
// of the fields must stay that of the columns.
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

// Storing and looking up must both build the key here. A plain run is keyed by its bare name, an
// aggregate with a suffix, as in "SilentWait@median", so the two never replace each other.
std::string Key(std::string_view name, std::string_view aggregate) {
  std::string key(name);
  if (!aggregate.empty()) {
    key += "@";
    key += aggregate;
  }
  return key;
}

// The 0 for an absent counter also serves as a test: ExchangeRow uses it to tell runs that report
// no byte counts.
double Counter(const benchmark::BenchmarkReporter::Run& run, const char* name) {
  const auto it = run.counters.find(name);
  return it == run.counters.end() ? 0 : it->second.value;
}

const char* Verdict(bool met) {
  return met ? "yes" : "**no**";
}

// A row for a benchmark that did not give figures.
Row Missing(const std::string& measure, const benchmark::BenchmarkReporter::Run* run,
            const std::string& why) {
  // The run's own error says more than the caller's general reason, so it wins when there is one;
  // a null run falls back to why.
  const std::string reason = run != nullptr && run->error_occurred ? "failed: " + run->error_message : why;
  return {measure, reason, "", "", "", Verdict(false)};
}

// Must hold before a run is dereferenced or its counters are read: Find gives null for an unknown
// name, and a failed run may have stopped before setting its counters.
bool Usable(const benchmark::BenchmarkReporter::Run* run) {
  return run != nullptr && !run->error_occurred;
}

// Serves single exchanges and the eight-line write alike, since both report a median and a floor.
// The floor includes at least 110 ms of turnaround and quiet read per exchange, so the division
// has a non-zero divisor.
void ExchangeRow(const ResultsCollector& results, std::vector<Row>& rows, const std::string& name,
                 const std::string& measure) {
  const auto* run = results.Find(name);
  if (!Usable(run)) {
    rows.push_back(Missing(measure, run, "did not run"));
    return;
  }
  const double median = Counter(*run, "median_ms");
  const double lineFloor = Counter(*run, "floor_line_ms");
  const double lineRatio = median / lineFloor;
  std::string bytes;
  // The eight-line benchmark sets no byte counters, so its measure stays without the byte suffix.
  if (Counter(*run, "request_bytes") > 0) {
    bytes = " (" + Fixed(Counter(*run, "request_bytes"), 0) + " + " + Fixed(Counter(*run, "reply_bytes"), 0) +
            " bytes)";
  }
  rows.push_back({measure + bytes, Fixed(median, 1) + " ms", "floor " + Fixed(lineFloor, 1) + " ms",
                  Fixed(lineRatio, 3), "≤ " + Fixed(kExchangeRatioTarget, 2),
                  Verdict(lineRatio <= kExchangeRatioTarget)});
}

// Sums the exchanges but takes the maximum of the allocation counts, so a single allocating
// exchange cannot be averaged away. With four baud rates and every run usable it covers 4 × (16 +
// 16 + 37) + 1 = 277 exchanges, where 16 is 15 iterations plus the warm-up and 37 is 4 × 9 plus
// the warm-up.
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
  const std::string measure =
      "heap allocations in one exchange (most over all " + Fixed(exchanges, 0) +
      " exchanges above, the first after each open included; malloc family and operator new)";
  if (exchanges == 0) {
    rows.push_back(Missing(measure, nullptr, "no exchange ran"));
    return;
  }
  // A counter that sees nothing would also report 0 and pass the target, so its zero must not be
  // taken as a result.
  if (!alloc_count::SeesAllocations()) {
    rows.push_back(Missing(measure, nullptr, "the counting allocator does not see allocations here"));
    return;
  }
  // Only the allocation count decides the verdict; the operator new figure is shown for
  // information.
  rows.push_back({measure, Fixed(mostAllocations, 0) + " (operator new: " + Fixed(mostNewCalls, 0) + ")", "",
                  "", "0", Verdict(mostAllocations == 0)});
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
                  Fixed(Counter(*run, "cpu_ms"), 2) + " ms CPU, " +
                      Fixed(Counter(*run, "context_switches"), 0) + " context switches",
                  "wall " + Fixed(Counter(*run, "wall_ms") / 1000.0, 2) + " s", Fixed(percent, 3) + " %",
                  "< " + Fixed(kCpuPercentTarget, 0) + " %", Verdict(percent < kCpuPercentTarget)});
}

// Adds exactly two rows, time and memory, on every path, so both measures stay in the table even
// when the benchmark could not be registered or failed.
void StartupRows(const ResultsCollector& results, const std::string& startupNote, int pairs,
                 std::vector<Row>& rows) {
  const std::string of = " (Xvfb, median of " + std::to_string(pairs) + " alternating pairs)";
  const std::string time = "tivlan: launch → first painted window" + of;
  const std::string memory = "tivlan: peak memory, max RSS" + of;
  if (!startupNote.empty()) {
    for (const std::string& measure : {time, memory}) {
      rows.push_back(Missing(measure, nullptr, "not measured: " + startupNote));
    }
    return;
  }
  const auto* run = results.Find(names::kStartupPairs);
  if (!Usable(run)) {
    for (const std::string& measure : {time, memory}) {
      rows.push_back(Missing(measure, run, "did not run"));
    }
    return;
  }
  // The program name is the prefix of the counter names: "label" reads label_width and
  // label_height. The lambdas here dereference run, so they must stay below the Usable check.
  const auto size = [run](const std::string& program) {
    return Fixed(Counter(*run, (program + "_width").c_str()), 0) + "×" +
           Fixed(Counter(*run, (program + "_height").c_str()), 0);
  };
  // The start-up is CPU-bound when the process's CPU time is about its time to the first paint.
  const auto painted = [run](const std::string& program) {
    return Fixed(Counter(*run, (program + "_painted_ms").c_str()), 1) + " ms (CPU " +
           Fixed(Counter(*run, (program + "_cpu_ms").c_str()), 1) + " ms)";
  };
  const auto rss = [run](const std::string& program) {
    return Fixed(Counter(*run, (program + "_maxrss_mib").c_str()), 1) + " MiB";
  };
  const std::string yardstick = "Qt window " + size("label") + " with one text label: ";
  // Both ratios are taken as the benchmark reported them, not recomputed from the two figures
  // printed beside them.
  const double timeRatio = Counter(*run, "painted_ratio");
  const double memoryRatio = Counter(*run, "maxrss_ratio");
  rows.push_back({time + ", window " + size("tivlan"), painted("tivlan"), yardstick + painted("label"),
                  Fixed(timeRatio, 2), "≤ " + Fixed(kStartupTimeRatioTarget, 2),
                  Verdict(timeRatio <= kStartupTimeRatioTarget)});
  rows.push_back({memory, rss("tivlan"), yardstick + rss("label"), Fixed(memoryRatio, 3),
                  "≤ " + Fixed(kStartupMemoryRatioTarget, 2),
                  Verdict(memoryRatio <= kStartupMemoryRatioTarget)});
}

// tivlan-cli as a whole process: eight ports against one, status against its exchange's floor, -b auto.
void CliRows(const ResultsCollector& results, std::vector<Row>& rows) {
  const std::string eight =
      "tivlan-cli write with read-back (17 exchanges), 8 ports at once ÷ 1 port, 19200 baud";
  const auto* one = results.Find(names::kCliWriteOne);
  const auto* all = results.Find(names::kCliWriteEight);
  if (!Usable(one) || !Usable(all)) {
    // Reports the run that is at fault: the second when the first is usable, otherwise the first,
    // also when both failed.
    rows.push_back(Missing(eight, Usable(one) ? all : one, "did not run"));
  } else {
    // Ports served one after another would give a ratio near 8, so the target holds only if they
    // overlap: with 2000 ms for one port, eight may take about 2200 ms.
    const double ratio = Counter(*all, "median_ms") / Counter(*one, "median_ms");
    rows.push_back({eight, Fixed(Counter(*all, "median_ms"), 1) + " ms",
                    "1 port: " + Fixed(Counter(*one, "median_ms"), 1) + " ms", Fixed(ratio, 3),
                    "≤ " + Fixed(kCliRatioTarget, 2), Verdict(ratio <= kCliRatioTarget)});
  }
  const std::string held = "tivlan-cli apply where nothing differs ÷ read of the same printer, 19200 baud";
  const auto* read = results.Find(names::kCliReadHeld);
  const auto* apply = results.Find(names::kCliApplyHeld);
  if (!Usable(read) || !Usable(apply)) {
    rows.push_back(Missing(held, Usable(read) ? apply : read, "did not run"));
  } else {
    const double ratio = Counter(*apply, "median_ms") / Counter(*read, "median_ms");
    rows.push_back({held, Fixed(Counter(*apply, "median_ms"), 1) + " ms",
                    "read: " + Fixed(Counter(*read, "median_ms"), 1) + " ms", Fixed(ratio, 3),
                    "≤ " + Fixed(kCliRatioTarget, 2), Verdict(ratio <= kCliRatioTarget)});
  }
  // A row compared with a computed floor. The floor text is only the label; the number comes from
  // the floor_ms counter. With target false the ratio is shown but not judged, though a run that
  // is missing still counts as not met.
  struct Floored {
    const char* name;
    std::string measure;
    std::string floor;
    bool target;
  };
  for (const Floored& f :
       {Floored{names::kCliStatus, "tivlan-cli status as a whole process (start to exit), 19200 baud",
                "floor of its one exchange", true},
        Floored{names::kCliAuto, "tivlan-cli status -b auto, the printer at 115200 (the rate tried last)",
                "floor: 3 × 500 ms + one exchange", false}}) {
    const auto* run = results.Find(f.name);
    if (!Usable(run)) {
      rows.push_back(Missing(f.measure, run, "did not run"));
      continue;
    }
    const double median = Counter(*run, "median_ms");
    const double floor = Counter(*run, "floor_ms");
    const double ratio = median / floor;
    rows.push_back({f.measure, Fixed(median, 1) + " ms", f.floor + " " + Fixed(floor, 1) + " ms",
                    Fixed(ratio, 3), f.target ? "≤ " + Fixed(kCliRatioTarget, 2) : std::string("(reported)"),
                    f.target ? Verdict(ratio <= kCliRatioTarget) : "—"});
  }
}

// Gives blank cells a visible dash, such as the three that Missing leaves empty.
std::string Cell(const std::string& text) {
  return text.empty() ? "—" : text;
}

}  // namespace

void ResultsCollector::ReportRuns(const std::vector<Run>& runs) {
  // The base class prints the usual console report; without this call the runs would be stored but
  // not shown as they finish.
  benchmark::ConsoleReporter::ReportRuns(runs);
  for (const Run& run : runs) {
    const std::string aggregate = run.run_type == Run::RT_Aggregate ? run.aggregate_name : std::string();
    // function_name leaves out suffixes such as "/iterations:15/manual_time", so names built by
    // NameAt match. A later repetition replaces an earlier one under the same key.
    runs_.insert_or_assign(Key(run.run_name.function_name, aggregate), run);
  }
}

// The pointer leads into the collector's own copy of the run, so it must not outlive the
// collector.
const benchmark::BenchmarkReporter::Run* ResultsCollector::Find(std::string_view name,
                                                                std::string_view aggregate) const {
  const auto it = runs_.find(Key(name, aggregate));
  return it == runs_.end() ? nullptr : &it->second;
}

// Call it after the benchmarks have run, as it sees only what the collector holds by then.
void PrintResultsTable(const ResultsCollector& results, const std::vector<int>& bauds,
                       const std::string& startupNote, int pairs, std::ostream& out) {
  std::vector<Row> rows;
  for (int baud : bauds) {
    const std::string at = ", " + std::to_string(baud) + " baud";
    ExchangeRow(results, rows, NameAt(names::kStatus, baud), "74 \"W\"" + at);
    ExchangeRow(results, rows, NameAt(names::kLine, baud), "43, a 36-character line" + at);
  }
  for (int baud : bauds) {
    ExchangeRow(results, rows, NameAt(names::kEightLines, baud),
                "write all eight lines (74 + 8 × 43), " + std::to_string(baud) + " baud");
  }
  // Its text speaks of the exchanges above, so it belongs after the exchange rows.
  AllocationRow(results, bauds, rows);
  CpuRow(results, rows);
  CliRows(results, rows);
  StartupRows(results, startupNote, pairs, rows);

  out << "| Measure | Measured | Against | Ratio | Target | Met |\n";
  // Markdown needs this separator to recognise a table; its six columns must agree with the header
  // and with the cells written per row.
  out << "|---|---|---|---|---|---|\n";
  for (const Row& row : rows) {
    out << "| " << row.measure << " | " << Cell(row.measured) << " | " << Cell(row.against) << " | "
        << Cell(row.ratio) << " | " << Cell(row.target) << " | " << Cell(row.met) << " |\n";
  }
}

}  // namespace bench
