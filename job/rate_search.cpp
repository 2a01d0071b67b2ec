#include "job/rate_search.h"

namespace job {
namespace {

// A probe answered by a reply to an earlier frame is tried once more at the
// same rate: the late reply is gone from the line by then.
constexpr int kTriesPerRate = 2;

// Opens the port at rate; false when it does not open, with why kept in search.
bool OpenAt(const PortName& port, int32_t rate, RateSearch& search) {
  search.handle = OpenNamedPort(port, rate);
  if (search.handle >= 0) {
    return true;
  }
  const OpenFailure failure = LastOpenFailure();
  search.failure = failure.reason;
  if (failure.device != nullptr && failure.device[0] != '\0') {
    search.device = failure.device;
  }
  search.systemCode = failure.systemCode;
  search.systemText = failure.systemText != nullptr ? failure.systemText : "";
  return false;
}

// The probe at the open rate: Found when the printer answered it cleanly.
bool Probe(int32_t rate, int probeWaitMs, const FrontEnd& frontEnd,
           const std::function<void(int32_t)>& beforeRate, RateSearch& search) {
  for (int attempt = 0; attempt < kTriesPerRate; ++attempt) {
    if (attempt > 0 && beforeRate) {
      beforeRate(rate);
    }
    SetSilenceWait(probeWaitMs);
    const Exchange status = StatusExchange(frontEnd);
    SetSilenceWait(0);
    if (Replied(status) && status.ownReply) {
      search.status = status;
      return true;
    }
    if (!Replied(status)) {
      return false;  // silence or noise: this rate is not the printer's
    }
  }
  return false;
}

}  // namespace

RateSearch FindRate(const PortName& port, std::span<const int32_t> rates, int probeWaitMs,
                    const FrontEnd& frontEnd, const std::function<void(int32_t)>& beforeRate) {
  RateSearch search;
  for (const int32_t rate : rates) {
    if (frontEnd.stopRequested && frontEnd.stopRequested()) {
      search.outcome = SearchOutcome::Interrupted;
      break;
    }
    if (beforeRate) {
      beforeRate(rate);
    }
    // Opening afresh purges whatever the last rate left on the line.
    if (!OpenAt(port, rate, search)) {
      if (search.failure == PortFailure::SettingsRefused) {
        search.refused.push_back(rate);
        continue;
      }
      search.outcome = SearchOutcome::PortFailed;
      SetSilenceWait(0);
      return search;
    }
    search.failure = PortFailure::None;
    search.tried.push_back(rate);
    if (Probe(rate, probeWaitMs, frontEnd, beforeRate, search)) {
      search.outcome = SearchOutcome::Found;
      search.baud = rate;
      return search;
    }
  }
  (void)ClosePort();
  search.handle = -1;
  SetSilenceWait(0);
  if (search.outcome != SearchOutcome::Interrupted) {
    search.outcome = search.refused.size() == rates.size() && !rates.empty() ? SearchOutcome::NoRateTaken
                                                                             : SearchOutcome::NoAnswer;
  }
  return search;
}

}  // namespace job
