#pragma once
// Keeps a range of code resident so that handling a received byte never waits on paging.
#include <cstddef>

namespace memlock {

// Best effort: the result is not reported, a system that refuses simply pages as usual.
void LockCodeRange(const void* start, std::size_t bytes);

}  // namespace memlock
