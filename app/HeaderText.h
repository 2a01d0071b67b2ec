#pragma once
// The header lines between the window and the printer: the window holds
// UTF-8, the printer Windows-1251, one byte per character, unchanged.

#include <cstddef>
#include <string>
#include <string_view>

#include "link/link.h"

namespace header_text {

inline constexpr int kLineCount = 8;

// The longest line one frame carries: the line's digit goes in front of its text.
inline constexpr std::size_t kMaxLineBytes = static_cast<std::size_t>(MaxCommandData) - 1;

enum class LineCheck { Fits, CannotEncode, TooLong };

// The line as the printer takes it. On anything but Fits, bytes is empty.
LineCheck ToPrinter(std::string_view utf8, std::string& bytes);

// What the operator is told about a line that cannot be written; item counts from 0.
std::string ProblemMessage(int item, LineCheck problem);

// A line read back: the reply's fields joined with "," (so it equals the
// reply text), as UTF-8. No fields give the empty line.
std::string FromReply(const RetData& result);

}  // namespace header_text
