#pragma once
// The rules a header line keeps, for the window and tivlan-cli alike: the
// printer holds eight lines (1 to 6 the header, 7 and 8 the advertising
// text), each in Windows-1251, one byte per character, with no control
// characters, at most 36 characters unless a longer limit is asked for, and
// never more than one frame carries after the line's selector.

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

#include "link/link.h"

namespace job {

inline constexpr int kLineCount = 8;
inline constexpr int kDefaultMaxLength = 36;
// One frame carries MaxCommandData bytes: the line's selector and 218 characters.
inline constexpr int kLongestMaxLength = MaxCommandData - 1;

// Eight texts, one per line, top line first.
using EightLines = std::array<std::string, kLineCount>;

enum class LineFault {
  None,
  NotUtf8,        // the text is not UTF-8
  Control,        // a control character (U+0000 to U+001F, U+007F to U+009F)
  NotInCodePage,  // a character Windows-1251 does not carry
  TooLong,        // more characters than the limit
};

// Where and what a line's fault is.
struct LineCheck {
  LineFault fault = LineFault::None;
  // The character at fault, counted from 1; for NotUtf8 the characters before
  // the bad byte; for TooLong the line's length in characters.
  int position = 0;
  char32_t character = 0;  // Control, NotInCodePage
  unsigned char byte = 0;  // NotUtf8: the first byte that is not UTF-8
  std::string glyph;       // NotInCodePage: the character as written, UTF-8
};

// Checks one UTF-8 line against the rules with at most maxLength characters
// (clamped to 0..kLongestMaxLength). On LineFault::None, cp1251 holds the
// bytes that go to the printer; otherwise it is empty.
LineCheck CheckLine(std::string_view utf8, int maxLength, std::string& cp1251);

// A line's text as the printer returned it: the reply's fields joined with
// "," (so it equals the reply's data text), Windows-1251. No fields: "".
std::string LineOfReply(const RetData& result);

}  // namespace job
