/*
 * Converts whole texts between UTF-8 and Windows-1251 one character at a time, through
 * Cp1251ByteOf one way and the kUpperHalf table the other.
 */
#include "text/codepage.h"

#include <cstdint>
#include <utility>

#include "text/cp1251_table.h"
#include "text/utf8.h"

namespace codepage {

using cp1251::kUpperHalf;

bool CanEncodeCp1251(char32_t c) {
  return Cp1251ByteOf(c) >= 0;
}

bool Utf8ToCp1251(std::string_view text, std::string& out) {
  out.clear();
  // The bytes gather here, so a failure halfway through leaves out empty rather than cut short.
  std::string result;
  result.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    char32_t c = 0;
    const std::size_t length = utf8::DecodeOne(text, i, c);
    if (length == 0) {
      return false;
    }
    i += length;
    const int byte = Cp1251ByteOf(c);
    if (byte < 0) {
      return false;
    }
    result.push_back(static_cast<char>(byte));
  }
  out = std::move(result);
  return true;
}

std::string Cp1251ToUtf8(std::string_view bytes) {
  std::string out;
  // Two bytes suit Cyrillic; three-byte characters such as the euro sign may make out grow.
  out.reserve(bytes.size() * 2);
  for (const char ch : bytes) {
    const auto b = static_cast<unsigned char>(ch);
    utf8::Append(out, b < 0x80 ? char32_t{b} : char32_t{kUpperHalf[b - 0x80u]});
  }
  return out;
}

}  // namespace codepage
