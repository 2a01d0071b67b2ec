/*
 * Tests for Ukrainian from the arguments alone, without asking the system.
 */
#include "platform/user_language.h"

#include <string_view>

namespace user_language {

bool UkrainianByVariables(const char* language, const char* lcAll, const char* lcMessages, const char* lang) {
  for (const char* value : {language, lcAll, lcMessages, lang}) {
    if (value != nullptr && *value != '\0') {
      // The first non-empty value decides alone: "ru:uk" followed by "uk_UA" gives false.
      return std::string_view(value).starts_with("uk");
    }
  }
  return false;
}

bool UkrainianByLanguageId(uint16_t languageId) {
  constexpr uint16_t kPrimaryMask = 0x3FF;
  constexpr uint16_t kUkrainian = 0x22;  // LANG_UKRAINIAN
  // The mask drops the sublanguage bits: 0x0422 & 0x3FF is 0x22.
  return (languageId & kPrimaryMask) == kUkrainian;
}

}  // namespace user_language
