#include "cli/terminal.h"

#include <unistd.h>

namespace cli {

bool StandardErrorIsTerminal() {
  return ::isatty(STDERR_FILENO) == 1;
}

void PrepareStreams() {}

}  // namespace cli
