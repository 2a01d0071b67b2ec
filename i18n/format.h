#pragma once
// Texts with numbered places, so that a translation may put the values in
// its own order: Format("строка {1}: записано «{2}»", {"3", "АБВ"}).

#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace i18n {

// The pattern with each "{N}" (N from 1) replaced by the Nth value; a place
// with no value, and any other brace, stays as it is.
std::string Format(std::string_view pattern, std::initializer_list<std::string_view> values);

// Every "{...}" place of a text (numbered or named, as "{device}"), sorted,
// each as often as it occurs: two forms of one message must have the same.
std::vector<std::string> Placeholders(std::string_view text);

}  // namespace i18n
