#pragma once
// A monotonic clock in milliseconds, for bounding how long one exchange may read.
#include <cstdint>

namespace monoclock {

int64_t NowMs();

}  // namespace monoclock
