// Loaded into a program under test with LD_PRELOAD: every terminal it sets up
// refuses the baud rates listed in TIVLAN_TEST_REFUSED_RATES (decimal, comma
// separated, e.g. "115200" or "57600,115200"), as a serial adapter refuses a
// rate it does not have: tcsetattr fails with EINVAL and changes nothing.
// Every other rate, and every program without the variable, goes through.

#include <dlfcn.h>
#include <termios.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace {

struct Rate {
  speed_t code;
  unsigned long baud;
};
constexpr Rate kRates[] = {{B9600, 9600}, {B19200, 19200}, {B57600, 57600}, {B115200, 115200}};

unsigned long BaudOf(speed_t code) {
  for (const Rate& rate : kRates) {
    if (rate.code == code) {
      return rate.baud;
    }
  }
  return 0;
}

bool Refused(speed_t code) {
  const char* list = std::getenv("TIVLAN_TEST_REFUSED_RATES");
  const unsigned long baud = BaudOf(code);
  if (list == nullptr || baud == 0) {
    return false;
  }
  while (*list != '\0') {
    char* end = nullptr;
    const unsigned long listed = std::strtoul(list, &end, 10);
    if (end == list) {
      return false;
    }
    if (listed == baud) {
      return true;
    }
    list = *end == ',' ? end + 1 : end;
  }
  return false;
}

using SetAttr = int (*)(int, int, const termios*);

}  // namespace

// The C library's own declaration names its parameters in its reserved style.
// NOLINTNEXTLINE(readability-inconsistent-declaration-parameter-name)
extern "C" int tcsetattr(int fd, int action, const termios* settings) {
  static const auto next = reinterpret_cast<SetAttr>(::dlsym(RTLD_NEXT, "tcsetattr"));
  if (settings != nullptr && (Refused(::cfgetospeed(settings)) || Refused(::cfgetispeed(settings)))) {
    errno = EINVAL;
    return -1;
  }
  if (next == nullptr) {
    errno = ENOSYS;
    return -1;
  }
  return next(fd, action, settings);
}
