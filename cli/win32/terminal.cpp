#include "cli/terminal.h"

#include <fcntl.h>
#include <io.h>
#include <stdio.h>
#include <windows.h>

namespace cli {

bool StandardErrorIsTerminal() {
  return ::_isatty(_fileno(stderr)) != 0;
}

void PrepareStreams() {
  ::_setmode(_fileno(stdin), _O_BINARY);
  ::_setmode(_fileno(stdout), _O_BINARY);
  ::_setmode(_fileno(stderr), _O_BINARY);
  ::SetConsoleOutputCP(CP_UTF8);
}

bool StandardOutputWritable(std::string& why) {
  if (::GetStdHandle(STD_OUTPUT_HANDLE) == nullptr || _fileno(stdout) < 0) {
    why = "закрыт";
    return false;
  }
  return true;
}

}  // namespace cli
