/*
 * Tells whether standard error is a terminal and whether standard output is open for writing,
 * judged from its descriptor flags without writing anything; PrepareStreams has nothing to do
 * here.
 */
#include "cli/terminal.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace cli {

bool StandardErrorIsTerminal() {
  return ::isatty(STDERR_FILENO) == 1;
}

void PrepareStreams() {}

bool StandardOutputWritable(std::string& why) {
  const int flags = ::fcntl(STDOUT_FILENO, F_GETFL);
  if (flags < 0) {
    why = std::strerror(errno);
    return false;
  }
  if ((flags & O_ACCMODE) == O_RDONLY) {
    why = "открыт только для чтения";
    return false;
  }
  return true;
}

}  // namespace cli
