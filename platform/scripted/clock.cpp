// The link's clock, when a script plays the port: the script's virtual time.
#include "platform/clock.h"
#include "platform/scripted/scripted_port.h"

namespace monoclock {

int64_t NowMs() {
  return scripted_port::Now();
}

}  // namespace monoclock
