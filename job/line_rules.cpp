#include "job/line_rules.h"

#include <algorithm>
#include <iterator>

#include "text/codepage.h"
#include "text/utf8.h"

namespace job {

LineCheck CheckLine(std::string_view utf8, int maxLength, std::string& cp1251) {
  cp1251.clear();
  maxLength = std::clamp(maxLength, 0, kLongestMaxLength);
  LineCheck check;
  std::size_t pos = 0;
  int count = 0;
  while (pos < utf8.size()) {
    char32_t c = 0;
    const std::size_t size = utf8::DecodeOne(utf8, pos, c);
    if (size == 0) {
      check.fault = LineFault::NotUtf8;
      check.position = count;
      check.byte = static_cast<unsigned char>(utf8[pos]);
      return check;
    }
    ++count;
    if (utf8::IsControl(c)) {
      check.fault = LineFault::Control;
      check.position = count;
      check.character = c;
      return check;
    }
    if (!codepage::CanEncodeCp1251(c)) {
      check.fault = LineFault::NotInCodePage;
      check.position = count;
      check.character = c;
      check.glyph = std::string(utf8.substr(pos, size));
      return check;
    }
    pos += size;
  }
  if (count > maxLength) {
    check.fault = LineFault::TooLong;
    check.position = count;
    return check;
  }
  if (!codepage::Utf8ToCp1251(utf8, cp1251)) {
    // Every character was found to have its byte: this cannot be reached, and
    // is still not let through.
    check.fault = LineFault::NotInCodePage;
    cp1251.clear();
  }
  return check;
}

std::string LineOfReply(const RetData& result) {
  const int count = std::clamp(result.FieldCount, 0, static_cast<int32_t>(std::size(result.Fields)));
  std::string bytes;
  for (int i = 0; i < count; ++i) {
    if (i > 0) {
      bytes += ',';
    }
    if (result.Fields[i] != nullptr) {
      bytes += result.Fields[i];
    }
  }
  return bytes;
}

}  // namespace job
