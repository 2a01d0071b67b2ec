#pragma once
// Window messages: just what the link's window mode needs.
//
// PostWindowMessage queues a message for a window. With no window the message
// goes to the calling thread's own queue, from which TakeThreadMessage reads it
// back. The queue is fixed in size: posting never allocates, and a full queue
// refuses the message (false) rather than growing.

#include <cstdint>

namespace messages {

struct Message {
  void* window;
  uint32_t message;
  uintptr_t wParam;
  intptr_t lParam;
};

bool PostWindowMessage(void* window, uint32_t message, uintptr_t wParam, intptr_t lParam);

// Takes the oldest message posted on this thread (to any window or none); false when there is none.
bool TakeThreadMessage(Message& out);

}  // namespace messages
