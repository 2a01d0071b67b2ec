#include "cli/system_language.h"

#include <clocale>

namespace cli {

void UseSystemLanguage() {
  // Only the messages follow the user's locale: numbers stay as the program writes them. The C library
  // converts its messages to the character set of LC_CTYPE, and everything this program writes is UTF-8.
  (void)std::setlocale(LC_MESSAGES, "");
  if (std::setlocale(LC_CTYPE, "C.UTF-8") == nullptr) {
    (void)std::setlocale(LC_CTYPE, "");
  }
}

}  // namespace cli
