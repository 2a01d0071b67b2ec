#pragma once
// Which language the user reads, as the system says it; the front end gives
// the answer to its catalogue once at start-up. Only Ukrainian is told
// apart: anything else is the programs' Russian.

#include <cstdint>

namespace user_language {

// Linux: the first of LANGUAGE, LC_ALL, LC_MESSAGES, LANG that is set and
// not empty starts with "uk". Windows: the user's UI language is Ukrainian.
bool IsUkrainian();

// The Linux rule over the four variables' values (nullptr: not set).
bool UkrainianByVariables(const char* language, const char* lcAll, const char* lcMessages, const char* lang);

// The Windows rule over a language identifier (its primary language in the low ten bits).
bool UkrainianByLanguageId(uint16_t languageId);

}  // namespace user_language
