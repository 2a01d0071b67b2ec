/*
 * Holds one printer port open at a time and measures single exchanges on it. UseLink records in
 * g_open what it opened and reopens only on a change; RunStep makes one call into the link,
 * OnResult notes the result in g_delivery, and RunStep turns that into the outcome. Both globals
 * are unlocked, so calls must not overlap.
 */
#include "bench/link_session.h"

#include <cstdlib>
#include <cstring>
#include <ctime>

#include "link/link.h"

namespace bench {
namespace {

// Bytes of a host frame besides its data, and of a reply frame besides its data.
constexpr int kHostFrameBytes = 10;
constexpr int kReplyFrameBytes = 17;

struct OpenLink {
  int port = 0;
  std::string device;
  int baud = 0;
};
OpenLink g_open;

// What the result callback saw; it only copies, so that it allocates nothing.
struct Delivery {
  bool delivered = false;
  uint32_t errorFlags = 0;
  std::size_t replyTextSize = 0;
};
Delivery g_delivery;

void OnResult(RetData& result) {
  g_delivery.delivered = true;
  g_delivery.errorFlags = result.ErrorFlags;
  g_delivery.replyTextSize = result.ReplyText != nullptr ? std::strlen(result.ReplyText) : 0;
}

double NowMs() {
  timespec now{};
  ::clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

}  // namespace

bool UseLink(int port, const std::string& device, int baud, std::string& error) {
  if (g_open.port == port && g_open.device == device && g_open.baud == baud) {
    return true;
  }
  // The record is emptied before the attempt, so after a failed open nothing counts as open and
  // the next call tries again.
  ReleaseLink();
  const std::string variable = "TIVLAN_COM" + std::to_string(port);
  ::setenv(variable.c_str(), device.c_str(), 1);
  if (OpenPort(port, baud) < 0) {
    error = "OpenPort(" + std::to_string(port) + ", " + std::to_string(baud) + ") failed on " + device;
    return false;
  }
  g_open = {port, device, baud};
  return true;
}

void ReleaseLink() {
  if (g_open.port != 0) {
    (void)ClosePort();
  }
  g_open = {};
}

StepOutcome RunStep(const Step& step) {
  StepOutcome outcome;
  // Cleared so that a call that ends without a callback does not report the previous exchange's
  // result.
  g_delivery = {};
  // Status sends one data byte, a line its digit and text: 36 characters make 1 + 36 = 37 data
  // bytes and a 10 + 37 = 47 byte frame.
  const std::size_t dataSize = step.kind == Step::Kind::Status ? 1 : 1 + std::strlen(step.text);

  const alloc_count::Snapshot before = alloc_count::Now();
  const double start = NowMs();
  outcome.returned = step.kind == Step::Kind::Status
                         ? ReadStatus(nullptr, OnResult, 0, 0)
                         : SetHeaderText(nullptr, OnResult, 0, step.line, step.text);
  outcome.wallMs = NowMs() - start;
  outcome.allocations = alloc_count::Since(before);

  outcome.delivered = g_delivery.delivered;
  outcome.errorFlags = g_delivery.errorFlags;
  outcome.requestBytes = kHostFrameBytes + static_cast<int>(dataSize);
  outcome.replyBytes = kReplyFrameBytes + static_cast<int>(g_delivery.replyTextSize);
  return outcome;
}

}  // namespace bench
