/*
 * Converts text between UTF-8 and CP1251 through one table, kUpperHalf, which serves both
 * directions: indexed by byte minus 0x80 to decode, searched by value to encode. Values below 0x80
 * are the same in both encodings and skip the table. Encoding is strict: one malformed sequence or
 * one character outside the table fails the whole text, while decoding has no failure result.
 */
#include "platform/codepage.h"

#include <array>
#include <cstdint>
#include <utility>

#include "platform/cp1251_table.h"

namespace codepage {
namespace {

using cp1251::kUpperHalf;

void AppendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out.push_back(static_cast<char>(c));
  } else if (c < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (c >> 6)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else {
    // No four-byte form exists here, so c must not exceed 0xFFFF.
    out.push_back(static_cast<char>(0xE0 | (c >> 12)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  }
}

// Decodes one UTF-8 sequence at text[i]; advances i. Returns false on a
// malformed, overlong or surrogate sequence.
bool NextCodePoint(std::string_view text, std::size_t& i, char32_t& c) {
  const auto lead = static_cast<unsigned char>(text[i]);
  int extra = 0;
  char32_t min = 0;
  if (lead < 0x80) {
    c = lead;
    ++i;
    return true;
  }
  if ((lead & 0xE0) == 0xC0) {
    extra = 1, c = lead & 0x1F, min = 0x80;
  } else if ((lead & 0xF0) == 0xE0) {
    extra = 2, c = lead & 0x0F, min = 0x800;
  } else if ((lead & 0xF8) == 0xF0) {
    extra = 3, c = lead & 0x07, min = 0x10000;
  } else {
    return false;
  }
  // The last continuation byte sits at i + extra, so that index must exist before the loop reads
  // it.
  if (i + static_cast<std::size_t>(extra) >= text.size()) {
    return false;
  }
  for (int k = 1; k <= extra; ++k) {
    const auto cont = static_cast<unsigned char>(text[i + static_cast<std::size_t>(k)]);
    if ((cont & 0xC0) != 0x80) {
      return false;
    }
    // For D0 9F this gives (0x10 << 6) | 0x1F = 0x41F.
    c = (c << 6) | (cont & 0x3F);
  }
  // min catches overlong forms: C0 80 decodes to 0, below 0x80.
  if (c < min || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) {
    return false;
  }
  i += static_cast<std::size_t>(extra) + 1;
  return true;
}

}  // namespace

int Cp1251ByteOf(char32_t c) {
  if (c < 0x80) {
    return static_cast<int>(c);
  }
  for (std::size_t k = 0; k < kUpperHalf.size(); ++k) {
    if (kUpperHalf[k] == c) {
      return static_cast<int>(0x80 + k);
    }
  }
  return -1;
}

bool CanEncodeCp1251(char32_t c) {
  return Cp1251ByteOf(c) >= 0;
}

// On failure out is left empty; utf8 must not view out's own buffer, which is cleared before the
// first read.
bool Utf8ToCp1251(std::string_view utf8, std::string& out) {
  out.clear();
  std::string result;
  result.reserve(utf8.size());
  for (std::size_t i = 0; i < utf8.size();) {
    char32_t c = 0;
    if (!NextCodePoint(utf8, i, c)) {
      return false;
    }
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
  out.reserve(bytes.size() * 2);
  for (const char ch : bytes) {
    const auto b = static_cast<unsigned char>(ch);
    AppendUtf8(out, b < 0x80 ? char32_t{b} : char32_t{kUpperHalf[b - 0x80u]});
  }
  return out;
}

}  // namespace codepage
