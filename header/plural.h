#pragma once
// Russian counted nouns: "1 строка", "3 строки", "5 строк".

#include <cstddef>
#include <string>

namespace header {

// The form of the noun for n: one (1, 21, ...), few (2–4, 22–24, ...), many (the rest).
const char* PluralForm(std::size_t n, const char* one, const char* few, const char* many);

// n and the noun in its form: "5 строк".
std::string Counted(std::size_t n, const char* one, const char* few, const char* many);

}  // namespace header
