/*
 * Hands the locale variables, in precedence order, to UkrainianByVariables; getenv gives nullptr
 * for an unset one.
 */
#include <cstdlib>

#include "platform/user_language.h"

namespace user_language {

bool IsUkrainian() {
  return UkrainianByVariables(std::getenv("LANGUAGE"), std::getenv("LC_ALL"), std::getenv("LC_MESSAGES"),
                              std::getenv("LANG"));
}

}  // namespace user_language
