#pragma once
// Strict UTF-8: what the header file and the messages need of it, over the
// program's one decoder and encoder (platform/utf8.h).

#include <cstddef>
#include <string>
#include <string_view>

#include "platform/utf8.h"

namespace header::utf8 {

using ::utf8::Append;
using ::utf8::DecodeOne;

// Whether text is UTF-8 from end to end.
bool IsValid(std::string_view text);

// The characters of a valid UTF-8 text (what is not UTF-8 counts one per byte).
std::size_t Length(std::string_view text);

// The control characters: U+0000 to U+001F, U+007F and U+0080 to U+009F.
bool IsControl(char32_t c);

// The text with every byte that is not part of UTF-8 replaced by U+FFFD.
std::string Sanitized(std::string_view text);

}  // namespace header::utf8
