#pragma once
// Windows-1251 <-> UTF-8.
//
// The printer stores and prints Windows-1251 bytes; the window works in UTF-8.
// Every Windows-1251 byte that has a character round-trips exactly. The one
// byte without a character (0x98) travels as U+0098, so that nothing read from
// the printer is ever lost or replaced. A character that has no Windows-1251
// byte cannot travel to the printer: the conversion fails instead of
// substituting something else.

#include <cstddef>
#include <string>
#include <string_view>

#include "text/cp1251_table.h"

namespace codepage {

// The Windows-1251 byte of a character, or -1 when it has none. constexpr, so
// that tables of texts can be converted while the program is compiled.
constexpr int Cp1251ByteOf(char32_t c) {
  if (c < 0x80) {
    return static_cast<int>(c);
  }
  if (c >= cp1251::kCyrillicFirst && c < cp1251::kCyrillicFirst + cp1251::kCyrillicSize &&
      cp1251::kCyrillicBytes[c - cp1251::kCyrillicFirst] != 0) {
    return cp1251::kCyrillicBytes[c - cp1251::kCyrillicFirst];
  }
  for (std::size_t k = 0; k < cp1251::kUpperHalf.size(); ++k) {
    if (cp1251::kUpperHalf[k] == c) {
      return static_cast<int>(0x80 + k);
    }
  }
  return -1;
}

// Whether the character can travel to the printer unchanged.
bool CanEncodeCp1251(char32_t c);

// UTF-8 to Windows-1251. Returns false, leaving out empty, when the text is
// not valid UTF-8 or holds a character that Windows-1251 cannot carry.
bool Utf8ToCp1251(std::string_view text, std::string& out);

// Windows-1251 to UTF-8; never fails.
std::string Cp1251ToUtf8(std::string_view bytes);

}  // namespace codepage
