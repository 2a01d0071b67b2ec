#include "platform/memlock.h"

#include <cstdint>

#include <sys/mman.h>
#include <unistd.h>

namespace memlock {

void LockCodeRange(const void* start, std::size_t bytes) {
  // mlock wants whole pages; an unprivileged process may be refused, which costs nothing.
  const long page = ::sysconf(_SC_PAGESIZE);
  if (page <= 0 || start == nullptr) {
    return;
  }
  const auto first = reinterpret_cast<std::uintptr_t>(start) & ~static_cast<std::uintptr_t>(page - 1);
  const auto last = reinterpret_cast<std::uintptr_t>(start) + bytes;
  // NOLINTNEXTLINE(performance-no-int-to-ptr): a page address is an integer; this runs once per open
  (void)::mlock(reinterpret_cast<const void*>(first), last - first);
}

}  // namespace memlock
