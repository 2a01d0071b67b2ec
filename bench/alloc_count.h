#pragma once
// Counts every heap allocation of the benchmark process.
//
// The benchmark replaces malloc, calloc, realloc, the aligned allocators and
// every form of operator new (alloc_count.cpp), so that allocations made
// anywhere, inside libc or libstdc++ too, are counted. Snapshots taken around
// a piece of code give the allocations it made. One thread: the counters are
// relaxed atomics only so that a stray thread cannot corrupt them.

#include <cstdint>

namespace alloc_count {

struct Snapshot {
  uint64_t allocations = 0;  // malloc, calloc, realloc and the aligned allocators, operator new included
  uint64_t newCalls = 0;     // operator new and new[] of every form
};

Snapshot Now();

// Whether the counters see a C allocation made inside libc and a C++ one:
// a count of zero means nothing when the counter cannot see.
bool SeesAllocations();

inline Snapshot Since(const Snapshot& before) {
  const Snapshot now = Now();
  return {now.allocations - before.allocations, now.newCalls - before.newCalls};
}

}  // namespace alloc_count
