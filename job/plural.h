#pragma once
// Russian counted nouns: "1 строка", "3 строки", "5 строк".

#include <cstddef>
#include <string>
#include <string_view>

namespace job {

// The form of the noun for n: one (1, 21, ...), few (2–4, 22–24, ...), many (the rest).
std::string_view PluralForm(std::size_t n, std::string_view one, std::string_view few, std::string_view many);

// n and the noun in its form: "5 строк".
std::string Counted(std::size_t n, std::string_view one, std::string_view few, std::string_view many);

}  // namespace job
