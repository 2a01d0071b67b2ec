#pragma once
// The benchmarks' hold on the printer link: which device the link has open,
// at which baud rate, and the outcome of the last exchange.

#include <cstdint>
#include <string>

#include "bench/alloc_count.h"

namespace bench {

// Points COMport at device and opens it at baud, unless the link already has
// exactly that open. false with error set when the port does not open.
bool UseLink(int port, const std::string& device, int baud, std::string& error);
void ReleaseLink();

// One exchange, as the window runs it: ReadStatus with option 0 (command 74
// "W"), or SetHeaderText for one line (command 43, the line's digit and text).
struct Step {
  enum class Kind { Status, WriteLine } kind;
  int32_t line = 0;
  const char* text = "";
};

struct StepOutcome {
  bool delivered = false;  // the callback ran before the call returned
  int32_t returned = -1;   // what the link function returned
  uint32_t errorFlags = 0;
  double wallMs = 0;     // from the call to its return, delivery included
  int requestBytes = 0;  // the host frame on the wire
  int replyBytes = 0;    // the reply frame, from its reply text (commands 43 and 74 get no touch-ups)
  alloc_count::Snapshot allocations;  // made between the call and its return
};

StepOutcome RunStep(const Step& step);

}  // namespace bench
