#include "cli/terminal.h"
#include "i18n/catalogue.h"
#include "i18n/format.h"

#include <fcntl.h>
#include <io.h>
#include <stdio.h>
#include <windows.h>

#include <cstdlib>

namespace cli {
namespace {

// The console's output code page when the program started; 0 without a console.
UINT g_consoleCodePage = 0;

// The console is the user's, and stays after the program: it gets its code page back, on every
// way out through exit() (the end of main, and a job stopped by Ctrl-C, which ends the same way).
void RestoreConsoleCodePage() {
  if (g_consoleCodePage != 0 && ::GetConsoleOutputCP() != g_consoleCodePage) {
    ::SetConsoleOutputCP(g_consoleCodePage);
  }
}

}  // namespace

bool StandardErrorIsTerminal() {
  return ::_isatty(_fileno(stderr)) != 0;
}

void PrepareStreams() {
  ::_setmode(_fileno(stdin), _O_BINARY);
  ::_setmode(_fileno(stdout), _O_BINARY);
  ::_setmode(_fileno(stderr), _O_BINARY);
  g_consoleCodePage = ::GetConsoleOutputCP();
  if (g_consoleCodePage != 0 && g_consoleCodePage != CP_UTF8) {
    std::atexit(RestoreConsoleCodePage);
    ::SetConsoleOutputCP(CP_UTF8);
  }
}

bool StandardOutputWritable(std::string& why) {
  if (::GetStdHandle(STD_OUTPUT_HANDLE) == nullptr || _fileno(stdout) < 0) {
    why = i18n::Tr("закрыт");
    return false;
  }
  return true;
}

}  // namespace cli
