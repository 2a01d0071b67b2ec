/*
 * Turns text into a JSON string literal: invalid UTF-8 is repaired first, so the loop escapes only
 * ASCII characters and copies other bytes unchanged.
 */
#include "cli/json.h"

#include <cstdio>

#include "text/utf8.h"

namespace cli::json {

std::string Quote(std::string_view text) {
  const std::string clean = utf8::Sanitized(text);
  std::string out = "\"";
  for (const char c : clean) {
    switch (c) {
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\t':
        out += "\\t";
        break;
      default:
        // Without the cast, a signed char would make UTF-8 bytes such as 0xD0 negative and escape
        // them too.
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) {
          char escaped[8];
          std::snprintf(escaped, sizeof escaped, "\\u%04X", static_cast<unsigned char>(c));
          out += escaped;
        } else {
          out.push_back(c);
        }
    }
  }
  out += '"';
  return out;
}

}  // namespace cli::json
