#include "platform/memlock.h"

#include <windows.h>

namespace memlock {

void LockCodeRange(const void* start, std::size_t bytes) {
  // VirtualLock takes whole pages itself; a refusal (working-set quota) costs nothing.
  if (start == nullptr || bytes == 0) {
    return;
  }
  (void)::VirtualLock(const_cast<void*>(start), bytes);
}

}  // namespace memlock
