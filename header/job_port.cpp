/*
 * Opens the port for a job and reports it as one JobPort, either with the rate in use or with an
 * outcome and a message for the operator. OpenJobPort fills in the device from the port name and
 * branches on baud; the fixed-rate path and the search path then complete the same record in
 * place. The record starts out as Open, so only the failing paths write an outcome.
 */
#include "header/job_port.h"

#include <span>

#include "header/operator_texts.h"
#include "header/rate_search.h"

namespace header {
namespace {

constexpr std::string_view kSearchInterrupted = "прервано при подборе скорости.";

// The separator goes in only once the list has text: 9600 and 19200 give "9600, 19200", and an
// empty span gives an empty string.
std::string RateList(std::span<const int32_t> rates) {
  std::string list;
  for (const int32_t rate : rates) {
    list += (list.empty() ? "" : ", ") + std::to_string(rate);
  }
  return list;
}

void OpenAtRate(const PortName& port, std::string_view shownAs, int32_t baud, JobPort& opened) {
  if (OpenNamedPort(port, baud) >= 0) {
    opened.baud = baud;
    return;
  }
  const OpenFailure failure = LastOpenFailure();
  // A device named by the failure replaces the one from port only when it is neither null nor
  // empty, so a known name is not wiped out. With no device at all, the message names shownAs.
  if (failure.device != nullptr && failure.device[0] != '\0') {
    opened.device = failure.device;
  }
  opened.outcome = PortOpening::PortFailed;
  opened.message = OpenFailureText(failure.reason, opened.device.empty() ? shownAs : opened.device, baud,
                                   failure.systemText != nullptr ? failure.systemText : "");
}

void Search(const PortName& port, std::string_view shownAs, int probeWaitMs, const FrontEnd& frontEnd,
            const std::function<void(int32_t)>& beforeRate, JobPort& opened) {
  const RateSearch search = FindRate(port, kBauds, probeWaitMs, frontEnd, beforeRate);
  if (!search.device.empty()) {
    opened.device = search.device;
  }
  const std::string device = opened.device.empty() ? std::string(shownAs) : opened.device;
  switch (search.outcome) {
    // outcome keeps its initial Open. Only this path sets statusDone; after a fixed-rate open it
    // stays false.
    case SearchOutcome::Found:
      opened.baud = search.baud;
      opened.status = search.status;
      opened.statusDone = true;
      return;
    case SearchOutcome::Interrupted:
      opened.outcome = PortOpening::Interrupted;
      opened.message = kSearchInterrupted;
      return;
    case SearchOutcome::PortFailed:
      opened.outcome = PortOpening::PortFailed;
      opened.message = OpenFailureText(search.failure, device, 0, search.systemText);
      return;
    case SearchOutcome::NoRateTaken:
      opened.outcome = PortOpening::NoRateTaken;
      opened.message = device + " не принял ни одной скорости (" + RateList(kBauds) + ")";
      return;
    // Leaves the switch rather than returning, because this message is built in two steps below.
    case SearchOutcome::NoAnswer:
      break;
  }
  opened.outcome = PortOpening::NoAnswer;
  opened.message = "принтер не ответил ни на одной скорости (" + RateList(kBauds) + "; ожидание " +
                   std::to_string(probeWaitMs) + " мс на каждой)";
  if (!search.refused.empty()) {
    opened.message += "; устройство не приняло скорости " + RateList(search.refused);
  }
}

}  // namespace

std::string OpenFailureText(PortFailure reason, std::string_view device, int32_t baud,
                            std::string_view systemText) {
  std::string message = FillIn(OpenFailureRowOf(reason).brief, device, baud);
  if (!systemText.empty()) {
    message += " (";
    message += systemText;
    message += ")";
  }
  return message;
}

JobPort OpenJobPort(const PortName& port, std::string_view shownAs, int32_t baud, int probeWaitMs,
                    const FrontEnd& frontEnd, const std::function<void(int32_t)>& beforeRate) {
  JobPort opened;
  opened.device = port.device;
  if (baud == 0) {
    Search(port, shownAs, probeWaitMs, frontEnd, beforeRate, opened);
  } else {
    OpenAtRate(port, shownAs, baud, opened);
  }
  return opened;
}

}  // namespace header
