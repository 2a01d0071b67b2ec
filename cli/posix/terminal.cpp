#include "cli/terminal.h"
#include "i18n/catalogue.h"
#include "i18n/format.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>

namespace cli {

bool StandardErrorIsTerminal() {
  return ::isatty(STDERR_FILENO) == 1;
}

// A closed pipe on standard output is an error to report (EPIPE), not a signal that ends the
// program before it has said what it wrote to the printer.
void PrepareStreams() {
  (void)std::signal(SIGPIPE, SIG_IGN);
}

bool StandardOutputWritable(std::string& why) {
  const int flags = ::fcntl(STDOUT_FILENO, F_GETFL);
  if (flags < 0) {
    why = std::strerror(errno);
    return false;
  }
  if ((flags & O_ACCMODE) == O_RDONLY) {
    why = i18n::Tr("открыт только для чтения");
    return false;
  }
  return true;
}

}  // namespace cli
