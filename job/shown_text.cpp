/*
 * Copies the text, turning control bytes into escapes: 0x0A comes out as \x0A.
 */
#include "job/shown_text.h"

#include <cstdio>

namespace job {

std::string Shown(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size());
  for (const char c : utf8) {
    // Where char is signed, bytes from 0x80 would otherwise test below 0x20.
    const auto b = static_cast<unsigned char>(c);
    if (b < 0x20 || b == 0x7F) {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\x%02X", b);
      out += escaped;
    } else {
      out.push_back(c);
    }
  }
  return out;
}

}  // namespace job
