/*
 * Remembers the first stop signal in a flag that the program polls; the handler does nothing else,
 * and SA_RESTART lets restartable system calls carry on.
 */
#include "cli/interrupt.h"

#include <csignal>
#include <initializer_list>

namespace cli::interrupt {
namespace {

volatile std::sig_atomic_t g_signal = 0;

void OnSignal(int sig) {
  if (g_signal == 0) {
    g_signal = sig;
  }
}

}  // namespace

void Install() {
  struct sigaction action {};
  action.sa_handler = OnSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  for (const int sig : {SIGINT, SIGTERM, SIGHUP}) {
    (void)sigaction(sig, &action, nullptr);
  }
}

bool Requested() {
  return g_signal != 0;
}

int SignalNumber() {
  return static_cast<int>(g_signal);
}

int ExitCode() {
  // Meaningful only once Requested() is true: SIGINT (2) gives 130.
  return 128 + static_cast<int>(g_signal);
}

}  // namespace cli::interrupt
