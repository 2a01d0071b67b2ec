#include "cli/port_target.h"

namespace cli {

int ComNumberOf(std::string_view given) {
  if (given.starts_with("\\\\.\\")) {
    given.remove_prefix(4);
  }
  if (given.size() < 4 || given.size() > 6) {
    return 0;
  }
  for (std::size_t i = 0; i < 3; ++i) {
    if ((given[i] | 0x20) != "com"[i]) {
      return 0;
    }
  }
  int number = 0;
  for (const char c : given.substr(3)) {
    if (c < '0' || c > '9') {
      return 0;
    }
    number = number * 10 + (c - '0');
  }
  // "com12" gives 12, while "COM07" and "COM256" give 0.
  return number >= 1 && number <= 255 && given[3] != '0' ? number : 0;
}

}  // namespace cli
