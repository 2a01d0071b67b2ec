/*
 * Parses the digits after an optional device prefix and a case-sensitive COM; COM0 also yields 0.
 */
#include "platform/com_name.h"

#include <cstring>

namespace com_name {

int NumberOf(const char* name) {
  if (name == nullptr) {
    return 0;
  }
  if (std::strncmp(name, "\\\\.\\", 4) == 0) {
    name += 4;
  }
  if (std::strncmp(name, "COM", 3) != 0 || name[3] == '\0') {
    return 0;
  }
  int number = 0;
  for (name += 3; *name != '\0'; ++name) {
    // Tested before multiplying, the limit keeps number at or below 999999.
    if (*name < '0' || *name > '9' || number > 99999) {
      return 0;
    }
    number = number * 10 + (*name - '0');
  }
  return number;
}

}  // namespace com_name
