/*
 * Decodes, checks, measures, cleans and writes UTF-8 text. DecodeOne is the one place that decides
 * what is valid; the loops in IsValid, Length and Sanitized step through a text by the size it
 * returns. A size of 0 means no valid character at that position, so each loop must stop or move
 * on by itself.
 */
#include "header/utf8.h"

namespace header::utf8 {
namespace {

constexpr char32_t kReplacement = 0xFFFD;

struct LeadByte {
  unsigned char mask;     // the bits that mark the lead byte's kind
  unsigned char pattern;  // their value
  std::size_t length;     // bytes in the sequence
  char32_t smallest;      // the smallest value that needs this many bytes
};

// A continuation byte (0x80 to 0xBF) or a byte from 0xF8 up matches no row, so it cannot start a
// character.
constexpr LeadByte kLeadBytes[] = {
    {0x80, 0x00, 1, 0x0},
    {0xE0, 0xC0, 2, 0x80},
    {0xF0, 0xE0, 3, 0x800},
    {0xF8, 0xF0, 4, 0x10000},
};

}  // namespace

// c is written only on success; on a return of 0 it keeps its former value.
std::size_t DecodeOne(std::string_view text, std::size_t pos, char32_t& c) {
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
    // The inverted mask leaves the payload bits, and each further byte adds six: E2 82 AC gives
    // 0x2, then 0x82, then 0x20AC.
    char32_t value = lead & static_cast<unsigned char>(~kind.mask);
    for (std::size_t i = 1; i < kind.length; ++i) {
      const auto next = static_cast<unsigned char>(text[pos + i]);
      if ((next & 0xC0) != 0x80) {
        return 0;
      }
      value = (value << 6) | (next & 0x3F);
    }
    // Rejects overlong forms (C0 80 decodes to 0, below the 0x80 that two bytes need), surrogates
    // and values past U+10FFFF.
    if (value < kind.smallest || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) {
      return 0;
    }
    c = value;
    return kind.length;
  }
  return 0;
}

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
    // Stepping one byte past a bad one keeps the loop from standing still.
    pos += size == 0 ? 1 : size;
    ++count;
  }
  return count;
}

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

}  // namespace header::utf8
