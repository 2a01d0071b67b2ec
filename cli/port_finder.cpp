/*
 * Searches the COM ports in ascending order for a printer and stops at the first one found or at
 * an interruption. FindPrinter reads the device listing once, runs the rate search on each COM
 * with a device present, and collects through WhyNot a line for each that gave no printer. That
 * text is the caller's explanation when nothing is found.
 */
#include "cli/port_finder.h"

#include <span>
#include <vector>

#include "job/job_port.h"
#include "job/operator_texts.h"
#include "job/rate_search.h"
#include "platform/port_map.h"
#include "i18n/catalogue.h"
#include "i18n/format.h"
#include "text/com_name.h"

namespace cli {
namespace {

std::string Rates(const std::vector<int32_t>& rates) {
  std::string text;
  for (const int32_t rate : rates) {
    text += (text.empty() ? "" : ", ") + std::to_string(rate);
  }
  return text;
}

// Why a COM's search found no printer, for the list of what was tried.
std::string WhyNot(const job::RateSearch& search, const std::string& device, int probeWaitMs) {
  switch (search.outcome) {
    case job::SearchOutcome::PortFailed:
      return job::OpenFailureText(search.failure, device, 0, {});  // one short reason per COM tried
    case job::SearchOutcome::NoRateTaken:
      return i18n::Format(i18n::Tr(job::kNoRateTaken), {device, Rates(search.refused)});
    case job::SearchOutcome::NoAnswer:
    case job::SearchOutcome::Found:
    case job::SearchOutcome::Interrupted:
      break;
  }
  // Only NoAnswer gets here in practice: FindPrinter returns on Found and Interrupted before it
  // asks for a reason.
  return i18n::Format(i18n::Tr("нет ответа на {1} бод (ожидание {2} мс)"),
                      {Rates(search.tried), std::to_string(probeWaitMs)});
}

}  // namespace

FoundPrinter FindPrinter(int32_t baud, int probeWaitMs, const job::FrontEnd& frontEnd) {
  FoundPrinter printer;
  // A given rate becomes a span of one over the parameter itself, which is valid only until this
  // function returns.
  const std::span<const int32_t> rates =
      baud == 0 ? std::span<const int32_t>(job::kBauds) : std::span<const int32_t>(&baud, 1);
  // One reading of the machine's devices: each COM's search opens the device found for it.
  static port_map::Listing listing;
  // The listing is static and outlives the call, so it is read anew each time.
  port_map::ReadListing(listing);
  for (int com = 1; com <= port_map::kComCount; ++com) {
    // COM numbers start at 1 and the array at 0: COM3 is coms[2].
    const port_map::Target& target = listing.coms[com - 1];
    if (!target.leads || !target.present) {
      continue;  // no device behind it: nothing to open
    }
    const std::string name = com_name::Name(com) + " (" + target.device + ")";
    const job::RateSearch search =
        job::FindRate(job::PortName{com, target.device}, rates, probeWaitMs, frontEnd);
    if (search.outcome == job::SearchOutcome::Found) {
      printer.found = true;
      printer.com = com;
      printer.device = target.device;
      printer.baud = search.baud;
      printer.status = search.status;
      // Returns without closing the port, since the caller goes on with it.
      return printer;
    }
    // Ends the whole search, not just this COM; reasons gathered so far stay in tried.
    if (search.outcome == job::SearchOutcome::Interrupted) {
      printer.interrupted = true;
      return printer;
    }
    printer.tried +=
        (printer.tried.empty() ? "" : "\n") + name + ": " + WhyNot(search, target.device, probeWaitMs);
  }
  // Still empty only if every COM was skipped, as each search without a printer adds a line.
  if (printer.tried.empty()) {
    printer.tried = i18n::Format(i18n::Tr("ни один из COM1…COM{1} не ведёт к устройству"),
                                 {std::to_string(port_map::kComCount)});
  }
  return printer;
}

}  // namespace cli
