#include "job/job_port.h"

#include <span>

#include "job/operator_texts.h"
#include "job/rate_search.h"
#include "i18n/catalogue.h"
#include "i18n/format.h"

namespace job {
namespace {

constexpr std::string_view kSearchInterrupted = i18n::Mark("прервано при подборе скорости.");

std::string RateList(std::span<const int32_t> rates) {
  std::string list;
  for (const int32_t rate : rates) {
    list += (list.empty() ? "" : ", ") + std::to_string(rate);
  }
  return list;
}

// What the link said of the open that failed, kept for the message and the log line.
void NoteFailure(const OpenFailure& failure, JobPort& opened) {
  if (failure.device != nullptr && failure.device[0] != '\0') {
    opened.device = failure.device;
  }
  opened.outcome = PortOpening::PortFailed;
  opened.failure = failure.reason;
  opened.failedBaud = failure.baud;
  opened.systemCode = failure.systemCode;
  opened.systemText = failure.systemText != nullptr ? failure.systemText : "";
}

void OpenAtRate(const PortName& port, std::string_view shownAs, int32_t baud, OpenFailureWords words,
                JobPort& opened) {
  const int32_t handle = OpenNamedPort(port, baud);
  if (handle >= 0) {
    opened.baud = baud;
    opened.handle = handle;
    return;
  }
  NoteFailure(LastOpenFailure(), opened);
  opened.message = OpenFailureText(opened.failure, opened.device.empty() ? shownAs : opened.device, baud,
                                   opened.systemText, words);
}

struct SearchRequest {
  int probeWaitMs;
  std::span<const int32_t> rates;
  OpenFailureWords words;
};

void Search(const PortName& port, std::string_view shownAs, const SearchRequest& request,
            const FrontEnd& frontEnd, const std::function<void(int32_t)>& beforeRate, JobPort& opened) {
  const int probeWaitMs = request.probeWaitMs;
  const RateSearch search = FindRate(port, request.rates, probeWaitMs, frontEnd, beforeRate);
  if (!search.device.empty()) {
    opened.device = search.device;
  }
  const std::string device = opened.device.empty() ? std::string(shownAs) : opened.device;
  switch (search.outcome) {
    case SearchOutcome::Found:
      opened.baud = search.baud;
      opened.handle = search.handle;
      opened.status = search.status;
      opened.statusDone = true;
      return;
    case SearchOutcome::Interrupted:
      opened.outcome = PortOpening::Interrupted;
      opened.message = i18n::Tr(kSearchInterrupted);
      return;
    case SearchOutcome::PortFailed:
      // The search stopped at the open that failed: the link's last one.
      NoteFailure(LastOpenFailure(), opened);
      opened.message =
          OpenFailureText(opened.failure, device, opened.failedBaud, opened.systemText, request.words);
      return;
    case SearchOutcome::NoRateTaken:
      opened.outcome = PortOpening::NoRateTaken;
      opened.message = i18n::Format(i18n::Tr(kNoRateTaken), {device, RateList(request.rates)});
      return;
    case SearchOutcome::NoAnswer:
      break;
  }
  opened.outcome = PortOpening::NoAnswer;
  opened.message = i18n::Format(i18n::Tr("принтер не ответил ни на одной скорости ({1}; ожидание {2} мс на каждой)"),
                                {RateList(request.rates), std::to_string(probeWaitMs)});
  if (!search.refused.empty()) {
    opened.message += i18n::Format(i18n::Tr("; устройство не приняло скорости {1}"), {RateList(search.refused)});
  }
}

}  // namespace

std::string OpenFailureText(PortFailure reason, std::string_view device, int32_t baud,
                            std::string_view systemText, OpenFailureWords words) {
  const OpenFailureRow& row = OpenFailureRowOf(reason);
  if (words == OpenFailureWords::Window) {
    return FillIn(row.window, device, baud);
  }
  std::string message = FillIn(row.brief, device, baud);
  if (!systemText.empty()) {
    message += " (";
    message += systemText;
    message += ")";
  }
  return message;
}

std::string OpenFailureLogLine(std::string_view shownAs, const JobPort& failed) {
  std::string line(shownAs);
  if (!failed.device.empty() && failed.device != shownAs) {
    line += " (" + failed.device + ")";
  }
  line += " not opened at " + std::to_string(failed.failedBaud) +
          " baud: " + std::string(OpenFailureRowOf(failed.failure).name);
  if (!failed.systemText.empty()) {
    line += ": " + failed.systemText;
  }
  if (failed.systemCode != 0) {
    line += " (system code " + std::to_string(failed.systemCode) + ")";
  }
  return line;
}

JobPort OpenJobPort(const PortName& port, std::string_view shownAs, int32_t baud, int probeWaitMs,
                    const FrontEnd& frontEnd, const std::function<void(int32_t)>& beforeRate,
                    OpenFailureWords words, std::span<const int32_t> rates) {
  JobPort opened;
  opened.device = port.device;
  if (baud == 0) {
    Search(port, shownAs, SearchRequest{probeWaitMs, rates, words}, frontEnd, beforeRate, opened);
  } else {
    OpenAtRate(port, shownAs, baud, words, opened);
  }
  return opened;
}

}  // namespace job
