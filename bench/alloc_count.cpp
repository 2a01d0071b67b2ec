// The counting allocator: thin wrappers over glibc's own allocator.
//
// A program that defines malloc, calloc, realloc and free replaces them for
// the whole process, libc's internal calls included. The wrappers count and
// forward to the __libc_* entry points, which glibc exports for exactly this.
// Aligned allocations are counted too, and operator new goes through the
// counted malloc, so that both a C and a C++ allocation anywhere shows.

#include "bench/alloc_count.h"

#include <atomic>
#include <cerrno>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <new>

extern "C" {
// Declared by hand to reach glibc's allocator directly. Calling malloc from the wrappers below
// would lead back into them.
void* __libc_malloc(std::size_t size);
void* __libc_calloc(std::size_t count, std::size_t size);
void* __libc_realloc(void* block, std::size_t size);
void* __libc_memalign(std::size_t alignment, std::size_t size);
void __libc_free(void* block);
}

namespace {

// Constant-initialized, so an allocation made before dynamic initialization is counted too. An
// operator new call raises both counters, so g_newCalls is a part of g_allocations, not an
// addition to it.
std::atomic<uint64_t> g_allocations{0};
std::atomic<uint64_t> g_newCalls{0};

// Runs inside malloc, so it must not allocate itself.
void CountAllocation() {
  g_allocations.fetch_add(1, std::memory_order_relaxed);
}

// Goes straight to glibc, so one new counts once as an allocation. A size of 0 becomes 1 because
// operator new has to return a non-null pointer, while malloc(0) may return null. A failed request
// has already been counted when it throws.
void* CountedNew(std::size_t size) {
  g_newCalls.fetch_add(1, std::memory_order_relaxed);
  CountAllocation();
  void* block = __libc_malloc(size == 0 ? 1 : size);
  if (block == nullptr) {
    throw std::bad_alloc();
  }
  return block;
}

void* CountedAlignedNew(std::size_t size, std::align_val_t alignment) {
  g_newCalls.fetch_add(1, std::memory_order_relaxed);
  CountAllocation();
  void* block = __libc_memalign(static_cast<std::size_t>(alignment), size == 0 ? 1 : size);
  if (block == nullptr) {
    throw std::bad_alloc();
  }
  return block;
}

}  // namespace

namespace alloc_count {

// Two separate loads: the pair is consistent as long as no other thread allocates in between.
Snapshot Now() {
  return {g_allocations.load(std::memory_order_relaxed), g_newCalls.load(std::memory_order_relaxed)};
}

bool SeesAllocations() {
  const Snapshot before = Now();
  // The volatile pointers here and below keep the compiler from removing an allocation whose
  // result is merely freed.
  char* volatile copy = ::strdup("counted");  // libc allocates inside strdup
  std::free(copy);
  int* volatile number = new int(1);
  delete number;
  const Snapshot after = Now();
  // strdup adds 1 to allocations and new adds 1 to both counters, hence 2 and 1. Further
  // allocations by the library do no harm to the test.
  return after.allocations - before.allocations >= 2 && after.newCalls - before.newCalls >= 1;
}

}  // namespace alloc_count

extern "C" {

void* malloc(std::size_t size) noexcept {
  CountAllocation();
  return __libc_malloc(size);
}

// Both factors are passed on unmultiplied, leaving the overflow check of their product to glibc.
void* calloc(std::size_t count, std::size_t size) noexcept {
  CountAllocation();
  return __libc_calloc(count, size);
}

// Each call counts as one allocation, even if the block shrinks or grows in place.
void* realloc(void* block, std::size_t size) noexcept {
  CountAllocation();
  return __libc_realloc(block, size);
}

// Not counted: the counters tell how many allocations were made, not how many blocks are live.
void free(void* block) noexcept {
  __libc_free(block);
}

void* memalign(std::size_t alignment, std::size_t size) noexcept {
  CountAllocation();
  return __libc_memalign(alignment, size);
}

void* aligned_alloc(std::size_t alignment, std::size_t size) noexcept {
  CountAllocation();
  return __libc_memalign(alignment, size);
}

// Reports failure by its return value and writes *out only on success. A refused call is counted
// as well.
int posix_memalign(void** out, std::size_t alignment, std::size_t size) noexcept {
  CountAllocation();
  // A power of two shares no bit with its predecessor: 16 & 15 is 0 and passes, 24 & 23 is 16 and
  // is refused. Zero fails the size test.
  if (alignment < sizeof(void*) || (alignment & (alignment - 1)) != 0) {
    return EINVAL;
  }
  void* block = __libc_memalign(alignment, size);
  if (block == nullptr) {
    return ENOMEM;
  }
  *out = block;
  return 0;
}

}  // extern "C"

void* operator new(std::size_t size) {
  return CountedNew(size);
}
void* operator new[](std::size_t size) {
  return CountedNew(size);
}
// CountedNew reports failure by throwing, and an exception leaving a noexcept function would end
// the program, so it becomes null here.
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  try {
    return CountedNew(size);
  } catch (...) {
    return nullptr;
  }
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
  try {
    return CountedNew(size);
  } catch (...) {
    return nullptr;
  }
}
void* operator new(std::size_t size, std::align_val_t alignment) {
  return CountedAlignedNew(size, alignment);
}
void* operator new[](std::size_t size, std::align_val_t alignment) {
  return CountedAlignedNew(size, alignment);
}
// Turns the exception into null as the unaligned nothrow forms do.
void* operator new(std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept {
  try {
    return CountedAlignedNew(size, alignment);
  } catch (...) {
    return nullptr;
  }
}
void* operator new[](std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept {
  try {
    return CountedAlignedNew(size, alignment);
  } catch (...) {
    return nullptr;
  }
}

// Every form of delete ends in the same call, since glibc's free takes blocks from both its malloc
// and its memalign; size and alignment are not needed.
void operator delete(void* block) noexcept {
  __libc_free(block);
}
void operator delete[](void* block) noexcept {
  __libc_free(block);
}
void operator delete(void* block, std::size_t) noexcept {
  __libc_free(block);
}
void operator delete[](void* block, std::size_t) noexcept {
  __libc_free(block);
}
void operator delete(void* block, const std::nothrow_t&) noexcept {
  __libc_free(block);
}
void operator delete[](void* block, const std::nothrow_t&) noexcept {
  __libc_free(block);
}
void operator delete(void* block, std::align_val_t) noexcept {
  __libc_free(block);
}
void operator delete[](void* block, std::align_val_t) noexcept {
  __libc_free(block);
}
void operator delete(void* block, std::size_t, std::align_val_t) noexcept {
  __libc_free(block);
}
void operator delete[](void* block, std::size_t, std::align_val_t) noexcept {
  __libc_free(block);
}
void operator delete(void* block, std::align_val_t, const std::nothrow_t&) noexcept {
  __libc_free(block);
}
void operator delete[](void* block, std::align_val_t, const std::nothrow_t&) noexcept {
  __libc_free(block);
}
