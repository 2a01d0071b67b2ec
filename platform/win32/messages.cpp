// Window messages through the thread's own Win32 message queue.
//
// PostMessageA with no window posts to the calling thread's queue, as
// PostThreadMessageA to the current thread would; PeekMessageA takes it back.
// The system's queue is bounded (10000 messages by default) and refuses a
// message when full, so posting stays as the seam describes it.

#include "platform/messages.h"

#include <windows.h>

namespace messages {
namespace {

// A thread has a message queue only once it has called into USER32; peeking
// makes one, so that the first post from a thread without windows is not lost.
void EnsureQueue() {
  thread_local bool made = false;
  if (!made) {
    MSG none{};
    (void)::PeekMessageA(&none, nullptr, WM_USER, WM_USER, PM_NOREMOVE);
    made = true;
  }
}

}  // namespace

bool PostWindowMessage(void* window, uint32_t message, uintptr_t wParam, intptr_t lParam) {
  EnsureQueue();
  return ::PostMessageA(static_cast<HWND>(window), message, static_cast<WPARAM>(wParam),
                        static_cast<LPARAM>(lParam)) != FALSE;
}

bool TakeThreadMessage(Message& out) {
  EnsureQueue();
  MSG taken{};
  if (::PeekMessageA(&taken, nullptr, 0, 0, PM_REMOVE) == FALSE) {
    return false;
  }
  out = {taken.hwnd, taken.message, static_cast<uintptr_t>(taken.wParam),
         static_cast<intptr_t>(taken.lParam)};
  return true;
}

}  // namespace messages
