#include "platform/clock.h"

#include <windows.h>

namespace monoclock {

int64_t NowMs() {
  // The performance counter is monotonic on every 32-bit Windows this tool runs on.
  LARGE_INTEGER frequency{};
  LARGE_INTEGER now{};
  if (::QueryPerformanceFrequency(&frequency) == FALSE || frequency.QuadPart <= 0 ||
      ::QueryPerformanceCounter(&now) == FALSE) {
    return static_cast<int64_t>(::GetTickCount());
  }
  // Split so that counter * 1000 cannot overflow.
  const int64_t f = frequency.QuadPart;
  return now.QuadPart / f * 1000 + now.QuadPart % f * 1000 / f;
}

}  // namespace monoclock
