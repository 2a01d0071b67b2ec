#include "text/com_name.h"

namespace com_name {

int NumberOf(std::string_view name) {
  if (name.starts_with("\\\\.\\")) {
    name.remove_prefix(4);
  }
  if (name.size() < 4 || name.size() > 6 || name[3] == '0') {
    return 0;
  }
  for (std::size_t i = 0; i < 3; ++i) {
    if ((name[i] | 0x20) != "com"[i]) {
      return 0;
    }
  }
  int number = 0;
  for (const char c : name.substr(3)) {
    if (c < '0' || c > '9') {
      return 0;
    }
    number = number * 10 + (c - '0');
  }
  return number <= kLargestNumber ? number : 0;
}

int NumberOf(const char* name) {
  return name == nullptr ? 0 : NumberOf(std::string_view(name));
}

}  // namespace com_name
