/*
 * Checks, measures, repairs and writes UTF-8 text. The functions that read a text share one loop:
 * DecodeOne gives the length of the character at pos, and pos moves on by it. They differ in what
 * a length of 0 leads to: IsValid stops there, while Length and Sanitized step over one byte and
 * go on.
 */
#include "text/utf8.h"

namespace utf8 {
namespace {

constexpr char32_t kReplacement = 0xFFFD;

}  // namespace

bool IsValid(std::string_view text) {
  std::size_t pos = 0;
  char32_t c = 0;
  while (pos < text.size()) {
    const std::size_t size = DecodeOne(text, pos, c);
    if (size == 0) {
      return false;
    }
    pos += size;
  }
  return true;
}

std::size_t Length(std::string_view text) {
  std::size_t count = 0;
  std::size_t pos = 0;
  char32_t c = 0;
  while (pos < text.size()) {
    const std::size_t size = DecodeOne(text, pos, c);
    pos += size == 0 ? 1 : size;
    ++count;
  }
  return count;
}

bool IsControl(char32_t c) {
  return c < 0x20 || (c >= 0x7F && c <= 0x9F);
}

std::string Sanitized(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  std::size_t pos = 0;
  char32_t c = 0;
  while (pos < text.size()) {
    const std::size_t size = DecodeOne(text, pos, c);
    // Decoding starts again at the very next byte, so E2 82 41 gives two replacements and then the
    // letter A.
    if (size == 0) {
      Append(out, kReplacement);
      ++pos;
    } else {
      out.append(text.substr(pos, size));
      pos += size;
    }
  }
  return out;
}

// U+0416 takes the two-byte branch: 0xC0 | 0x10 and 0x80 | 0x16 give D0 96.
void Append(std::string& out, char32_t c) {
  if (c < 0x80) {
    out.push_back(static_cast<char>(c));
  } else if (c < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (c >> 6)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else if (c < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (c >> 12)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (c >> 18)));
    out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  }
}

}  // namespace utf8
