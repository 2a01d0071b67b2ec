#include "cli/printer.h"

#include "cli/console.h"
#include "cli/exit_codes.h"
#include "cli/interrupt.h"
#include "cli/options.h"
#include "cli/port_account.h"
#include "cli/port_result.h"
#include "cli/trace.h"
#include "header/operator_texts.h"
#include "header/port_name.h"
#include "header/rate_search.h"
#include "link/link.h"

namespace cli::printer {
namespace {

// Every result the link delivers, the rate search's probes too: one exchange done.
void OnResult(RetData&) {
  trace::Flush();
  console::Step();
}

std::string FailureMessage(PortFailure reason, const std::string& device, int32_t baud,
                           const std::string& systemText) {
  std::string message = header::FillIn(header::OpenFailureRowOf(reason).brief, device, baud);
  if (!systemText.empty()) {
    message += " (" + systemText + ")";
  }
  return message;
}

std::string RateList() {
  std::string list;
  for (const int32_t rate : header::kBauds) {
    list += (list.empty() ? "" : ", ") + std::to_string(rate);
  }
  return list;
}

void OpenAtRate(const std::string& given, const header::PortName& port, int32_t baud, Opened& opened) {
  if (header::OpenNamedPort(port, baud) >= 0) {
    opened.baud = baud;
    return;
  }
  const OpenFailure failure = LastOpenFailure();
  if (failure.device != nullptr && failure.device[0] != '\0') {
    opened.device = failure.device;
  }
  opened.exitCode = exit_code::kPortFailed;
  opened.kind = error_kind::kPort;
  opened.message = FailureMessage(failure.reason, opened.device.empty() ? given : opened.device, baud,
                                  failure.systemText != nullptr ? failure.systemText : "");
}

void Search(const std::string& given, const header::PortName& port, int probeWaitMs,
            const header::FrontEnd& frontEnd, Opened& opened) {
  bool first = true;
  const header::RateSearch search =
      header::FindRate(port, header::kBauds, probeWaitMs, frontEnd, [&first](int32_t) {
        if (!first) {
          console::AddToTotal(1);  // one more probe than the progress line counted
        }
        first = false;
      });
  if (!search.device.empty()) {
    opened.device = search.device;
  }
  const std::string device = opened.device.empty() ? given : opened.device;
  switch (search.outcome) {
    case header::SearchOutcome::Found:
      opened.baud = search.baud;
      opened.status = search.status;
      opened.statusDone = true;
      return;
    case header::SearchOutcome::Interrupted:
      opened.exitCode = interrupt::ExitCode();
      opened.kind = error_kind::kInterrupted;
      opened.message = "прервано при подборе скорости.";
      return;
    case header::SearchOutcome::PortFailed:
      opened.exitCode = exit_code::kPortFailed;
      opened.kind = error_kind::kPort;
      opened.message = FailureMessage(search.failure, device, 0, search.systemText);
      return;
    case header::SearchOutcome::NoRateTaken:
      opened.exitCode = exit_code::kPortFailed;
      opened.kind = error_kind::kPort;
      opened.message = device + " не принял ни одной скорости (" + RateList() + ")";
      return;
    case header::SearchOutcome::NoAnswer:
      break;
  }
  opened.exitCode = exit_code::kNoReply;
  opened.kind = error_kind::kNoReply;
  opened.message = "принтер не ответил ни на одной скорости (" + RateList() + "; ожидание " +
                   std::to_string(probeWaitMs) + " мс на каждой)";
  std::string refused;
  for (const int32_t rate : search.refused) {
    refused += (refused.empty() ? "" : ", ") + std::to_string(rate);
  }
  if (!refused.empty()) {
    opened.message += "; устройство не приняло скорости " + refused;
  }
}

}  // namespace

header::FrontEnd FrontEnd() {
  header::FrontEnd frontEnd;
  frontEnd.results = &OnResult;
  frontEnd.stopRequested = [] { return interrupt::Requested(); };
  port_account::Attach(frontEnd);
  return frontEnd;
}

Opened Open(const std::string& given, const PortTarget& target, int32_t baud, int probeWaitMs,
            const header::FrontEnd& frontEnd) {
  Opened opened;
  // COMn is turned into its device once, here: every open of the job (each
  // rate of a search too) names that device. A COM that leads nowhere is
  // opened as COMn, which the link reports as not found.
  opened.device = DeviceOf(target);
  const header::PortName port{target.comNumber, opened.device};
  if (baud == 0) {
    Search(given, port, probeWaitMs, frontEnd, opened);
  } else {
    OpenAtRate(given, port, baud, opened);
  }
  port_account::NoteBaud(opened.baud);
  return opened;
}

void Close() {
  trace::Flush();
  (void)ClosePort();
}

}  // namespace cli::printer
