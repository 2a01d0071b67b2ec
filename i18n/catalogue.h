#pragma once
// The operator's texts in the user's language. Russian is the source: a
// text is marked by its Russian form, and the catalogue of the chosen
// language (po/<language>.po, compiled into the program) gives its
// translation; a text the catalogue lacks is shown in Russian.
//
// The language is chosen once at start-up, before any other thread runs,
// by the front end from what the platform reports (platform/user_language.h).

#include <cstddef>
#include <optional>
#include <string_view>

namespace i18n {

enum class Language { Russian, Ukrainian };

void SetLanguage(Language language);
Language CurrentLanguage();

// Marks a Russian text kept in a table for translation where it is shown
// (Tr(row.text)); the text itself is unchanged.
consteval std::string_view Mark(std::string_view russian) {
  return russian;
}

// The text in the current language: the catalogue's (static storage), or
// the view passed in when the language is Russian or the catalogue lacks it.
std::string_view Tr(std::string_view russian);

// The form of a counted word for n, named by its three Russian forms
// (1 строка, 2 строки, 5 строк), in the current language.
std::string_view TrN(std::string_view one, std::string_view few, std::string_view many, std::size_t n);

// The catalogue's own answer, without the Russian fallback: nothing when the
// language's catalogue lacks the text (Russian always has it).
std::optional<std::string_view> Translation(Language language, std::string_view russian);
std::optional<std::string_view> TranslationN(Language language, std::string_view one, std::string_view few,
                                             std::string_view many, std::size_t n);

}  // namespace i18n
