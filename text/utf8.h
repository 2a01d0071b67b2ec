#pragma once
// Strict UTF-8, the one decoder and the one encoder of the program, and what
// the header file and the messages need of them. The decoder is constexpr, so
// that tables written in UTF-8 can be turned into the printer's code page
// while the program is compiled.

#include <cstddef>
#include <string>
#include <string_view>

namespace utf8 {

// Decodes the character that starts at text[pos]. Returns its length in bytes
// (1 to 4) and sets c; 0, leaving c as it was, when the bytes there are not
// UTF-8 (a stray continuation byte, a sequence cut short, an overlong form, a
// surrogate, or a value above U+10FFFF) or pos is past the end.
constexpr std::size_t DecodeOne(std::string_view text, std::size_t pos, char32_t& c) {
  struct LeadByte {
    unsigned char mask;     // the bits that mark the lead byte's kind
    unsigned char pattern;  // their value
    std::size_t length;     // bytes in the sequence
    char32_t smallest;      // the smallest value that needs this many bytes
  };
  constexpr LeadByte kLeadBytes[] = {
      {0x80, 0x00, 1, 0x0},
      {0xE0, 0xC0, 2, 0x80},
      {0xF0, 0xE0, 3, 0x800},
      {0xF8, 0xF0, 4, 0x10000},
  };
  if (pos >= text.size()) {
    return 0;
  }
  const auto lead = static_cast<unsigned char>(text[pos]);
  for (const LeadByte& kind : kLeadBytes) {
    if ((lead & kind.mask) != kind.pattern) {
      continue;
    }
    if (text.size() - pos < kind.length) {
      return 0;
    }
    char32_t value = lead & static_cast<unsigned char>(~kind.mask);
    for (std::size_t i = 1; i < kind.length; ++i) {
      const auto next = static_cast<unsigned char>(text[pos + i]);
      if ((next & 0xC0) != 0x80) {
        return 0;
      }
      value = (value << 6) | (next & 0x3F);
    }
    if (value < kind.smallest || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) {
      return 0;
    }
    c = value;
    return kind.length;
  }
  return 0;
}

// Appends the UTF-8 bytes of c (a value up to U+10FFFF, no surrogate).
void Append(std::string& out, char32_t c);

// Whether text is UTF-8 from end to end.
bool IsValid(std::string_view text);

// The characters of a valid UTF-8 text (what is not UTF-8 counts one per byte).
std::size_t Length(std::string_view text);

// The control characters: U+0000 to U+001F, U+007F and U+0080 to U+009F.
bool IsControl(char32_t c);

// The text with every byte that is not part of UTF-8 replaced by U+FFFD.
std::string Sanitized(std::string_view text);

}  // namespace utf8
