#include "cli/printer.h"

#include "cli/console.h"
#include "cli/exit_codes.h"
#include "cli/interrupt.h"
#include "cli/port_account.h"
#include "cli/port_result.h"
#include "cli/trace.h"
#include "job/job_port.h"
#include "i18n/catalogue.h"
#include "i18n/format.h"
#include "platform/port_map.h"
#include "link/link.h"

namespace cli::printer {
namespace {

// Every result the link delivers, the rate search's probes too: one exchange done.
void OnResult(RetData&) {
  trace::Flush();
  console::Step();
}

struct OpeningCode {
  job::PortOpening outcome;
  int code;
  const char* kind;
};
constexpr OpeningCode kOpeningCodes[] = {
    {job::PortOpening::PortFailed, exit_code::kPortFailed, error_kind::kPort},
    {job::PortOpening::NoRateTaken, exit_code::kPortFailed, error_kind::kPort},
    {job::PortOpening::NoAnswer, exit_code::kNoReply, error_kind::kNoReply},
};

}  // namespace

job::FrontEnd FrontEnd() {
  job::FrontEnd frontEnd;
  frontEnd.results = &OnResult;
  frontEnd.stopRequested = [] { return interrupt::Requested(); };
  port_account::Attach(frontEnd);
  return frontEnd;
}

Opened Open(const std::string& given, const PortTarget& target, int32_t baud, int probeWaitMs,
            const job::FrontEnd& frontEnd) {
  // COMn is turned into its device once, here: every open of the job (each
  // rate of a search too) names that device. A COM that leads nowhere is
  // opened as COMn, which the link reports as not found.
  const job::PortName port{target.comNumber, DeviceOf(target)};
  bool first = true;
  const job::JobPort job =
      job::OpenJobPort(port, given, baud, probeWaitMs, frontEnd, [&first](int32_t) {
        if (!first) {
          console::AddToTotal(1);  // one more probe than the progress line counted
        }
        first = false;
      });
  Opened opened;
  opened.device = job.device;
  opened.baud = job.baud;
  opened.status = job.status;
  opened.statusDone = job.statusDone;
  opened.message = job.message;
  if (job.outcome == job::PortOpening::Interrupted) {
    opened.exitCode = interrupt::ExitCode();
    opened.kind = error_kind::kInterrupted;
  }
  for (const OpeningCode& row : kOpeningCodes) {
    if (row.outcome == job.outcome) {
      opened.exitCode = row.code;
      opened.kind = row.kind;
    }
  }
  // COM9 and beyond lead nowhere: say which COM ports there are.
  if (job.outcome == job::PortOpening::PortFailed && target.comNumber > port_map::kComCount) {
    opened.message += "; ";
    opened.message += i18n::Format(i18n::Tr("COM-порты этой программы — COM1…COM{1}"),
                                   {std::to_string(port_map::kComCount)});
  }
  port_account::NoteBaud(opened.baud);
  return opened;
}

void Close() {
  // The trace is flushed before the port is closed.
  trace::Flush();
  (void)ClosePort();
}

}  // namespace cli::printer
