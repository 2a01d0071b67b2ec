// Loaded into a program under test with LD_PRELOAD: the first terminal it
// sets up ends the process at once with the exit code in
// TIVLAN_TEST_EXIT_AT_OPEN (1..255), as a program gone wrong ends with a code
// of its own. A program without the variable goes through untouched.

#include <dlfcn.h>
#include <termios.h>
#include <unistd.h>

#include <cstdlib>

namespace {

using SetAttr = int (*)(int, int, const termios*);

int ExitCode() {
  const char* text = std::getenv("TIVLAN_TEST_EXIT_AT_OPEN");
  if (text == nullptr) {
    return 0;
  }
  char* end = nullptr;
  const long code = std::strtol(text, &end, 10);
  return *end == '\0' && code > 0 && code < 256 ? static_cast<int>(code) : 0;
}

}  // namespace

// The C library's own declaration names its parameters in its reserved style.
// NOLINTNEXTLINE(readability-inconsistent-declaration-parameter-name)
extern "C" int tcsetattr(int fd, int action, const termios* settings) {
  static const auto next = reinterpret_cast<SetAttr>(::dlsym(RTLD_NEXT, "tcsetattr"));
  if (const int code = ExitCode(); code != 0) {
    _exit(code);
  }
  return next(fd, action, settings);
}
