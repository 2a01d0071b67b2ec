/*
 * Turns Ctrl-C, Ctrl-Break and the closing of the console into a flag to be polled, because
 * Windows runs the handler on a thread of its own.
 */
#include "cli/interrupt.h"

#include <windows.h>

namespace cli::interrupt {
namespace {

constexpr int kInterruptCode = 130;  // as for SIGINT elsewhere
volatile LONG g_requested = 0;

BOOL WINAPI OnControl(DWORD event) {
  if (event == CTRL_C_EVENT || event == CTRL_BREAK_EVENT || event == CTRL_CLOSE_EVENT) {
    ::InterlockedExchange(&g_requested, 1);
    return TRUE;
  }
  return FALSE;
}

}  // namespace

void Install() {
  ::SetConsoleCtrlHandler(OnControl, TRUE);
}

bool Requested() {
  return g_requested != 0;
}

int SignalNumber() {
  // 130 - 128 gives 2, the number of SIGINT.
  return g_requested != 0 ? kInterruptCode - 128 : 0;
}

int ExitCode() {
  return kInterruptCode;
}

}  // namespace cli::interrupt
