/*
 * Tells whether Windows shows its interface to this user in Ukrainian.
 */
#include <windows.h>

#include "platform/user_language.h"

namespace user_language {

bool IsUkrainian() {
  return UkrainianByLanguageId(GetUserDefaultUILanguage());
}

}  // namespace user_language
