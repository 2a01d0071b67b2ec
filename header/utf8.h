#pragma once
// Strict UTF-8: what the header file and the messages need of it.

#include <cstddef>
#include <string>
#include <string_view>

namespace header::utf8 {

// Decodes the character that starts at text[pos]. Returns its length in bytes
// (1 to 4) and sets c; 0 when the bytes there are not UTF-8 (a stray
// continuation byte, a sequence cut short, an overlong form, a surrogate, or
// a value above U+10FFFF).
std::size_t DecodeOne(std::string_view text, std::size_t pos, char32_t& c);

// Whether text is UTF-8 from end to end.
bool IsValid(std::string_view text);

// The characters of a valid UTF-8 text (what is not UTF-8 counts one per byte).
std::size_t Length(std::string_view text);

void Append(std::string& out, char32_t c);

// The control characters: U+0000 to U+001F, U+007F and U+0080 to U+009F.
bool IsControl(char32_t c);

// The text with every byte that is not part of UTF-8 replaced by U+FFFD.
std::string Sanitized(std::string_view text);

}  // namespace header::utf8
