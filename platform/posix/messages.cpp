#include "platform/messages.h"

#include <array>
#include <cstddef>

namespace messages {
namespace {

// Each thread's queue: a fixed ring, so posting never allocates.
constexpr std::size_t kQueueSize = 256;

struct ThreadQueue {
  std::array<Message, kQueueSize> slots{};
  std::size_t head = 0;
  std::size_t count = 0;
};

thread_local ThreadQueue g_queue;

}  // namespace

bool PostWindowMessage(void* window, uint32_t message, uintptr_t wParam, intptr_t lParam) {
  // Windows of this process all belong to the one user-interface thread, the
  // thread that posts: its queue is the window's queue.
  if (g_queue.count == kQueueSize) {
    return false;
  }
  g_queue.slots[(g_queue.head + g_queue.count) % kQueueSize] = {window, message, wParam, lParam};
  ++g_queue.count;
  return true;
}

bool TakeThreadMessage(Message& out) {
  if (g_queue.count == 0) {
    return false;
  }
  out = g_queue.slots[g_queue.head];
  g_queue.head = (g_queue.head + 1) % kQueueSize;
  --g_queue.count;
  return true;
}

}  // namespace messages
