/*
 * Carries a header line both ways: ToPrinter encodes it and reports why it cannot be sent,
 * ProblemMessage words that reason, and FromReply rebuilds a line from a reply's fields.
 */
#include "app/HeaderText.h"

#include <algorithm>
#include <iterator>

#include "platform/codepage.h"

namespace header_text {

LineCheck ToPrinter(std::string_view utf8, std::string& bytes) {
  if (!codepage::Utf8ToCp1251(utf8, bytes)) {
    return LineCheck::CannotEncode;
  }
  // A NUL would end the text early: the printer would get less than the window shows.
  if (bytes.find('\0') != std::string::npos) {
    bytes.clear();
    return LineCheck::CannotEncode;
  }
  // Measured after the conversion, so a Cyrillic letter counts as one byte, not the two it has in
  // UTF-8. A line of exactly kMaxLineBytes still fits.
  if (bytes.size() > kMaxLineBytes) {
    bytes.clear();
    return LineCheck::TooLong;
  }
  return LineCheck::Fits;
}

std::string ProblemMessage(int item, LineCheck problem) {
  const std::string line = "Строка " + std::to_string(item + 1);
  switch (problem) {
    case LineCheck::CannotEncode:
      return line + " содержит знак, которого нет в кодировке принтера. Ничего не записано.";
    case LineCheck::TooLong:
      return line + " длиннее " + std::to_string(kMaxLineBytes) +
             " знаков и не помещается в команду принтера. Ничего не записано.";
    case LineCheck::Fits:
      break;
  }
  return {};
}

std::string FromReply(const RetData& result) {
  // Keeps the loop inside the Fields array whatever the count says; a negative count gives the
  // empty line.
  const int count = std::clamp(result.FieldCount, 0, static_cast<int32_t>(std::size(result.Fields)));
  std::string bytes;
  for (int i = 0; i < count; ++i) {
    // The comma does not depend on the field being there: "A", null, "B" give "A,,B".
    if (i > 0) {
      bytes += ',';
    }
    if (result.Fields[i] != nullptr) {
      bytes += result.Fields[i];
    }
  }
  return codepage::Cp1251ToUtf8(bytes);
}

}  // namespace header_text
