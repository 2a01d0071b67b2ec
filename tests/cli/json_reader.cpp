/*
 * Parses a JSON text into a tree of Json values by recursive descent, so that tests can check the
 * program's output by field. ParseJson starts a Reader at the first character; Value looks at the
 * next character, picks the kind and calls itself for members and items, while one shared position
 * moves forward through the text. Failure is passed up as false and may leave the result partly
 * filled, so callers must check it before using the value.
 */
#include "json_reader.h"

#include <cstdlib>

namespace cli_test {
namespace {

// Holds a reference to the text, which must outlive the reader.
struct Reader {
  const std::string& s;
  std::size_t pos = 0;

  void Blanks() {
    while (pos < s.size() && (s[pos] == ' ' || s[pos] == '\t' || s[pos] == '\n' || s[pos] == '\r')) {
      ++pos;
    }
  }
  bool Take(char c) {
    Blanks();
    if (pos < s.size() && s[pos] == c) {
      ++pos;
      return true;
    }
    return false;
  }
  // Does not skip blanks, unlike Take, so the position must already be at the word.
  bool Word(const char* word) {
    const std::string w = word;
    if (s.compare(pos, w.size(), w) == 0) {
      pos += w.size();
      return true;
    }
    return false;
  }
  // Takes one 16-bit unit, hence at most three bytes. For example 0x442 gives C0 | 11 = D1 and 80
  // | 02 = 82.
  static void Utf8(std::string& out, unsigned c) {
    if (c < 0x80) {
      out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
      out.push_back(static_cast<char>(0xC0 | (c >> 6)));
      out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
      out.push_back(static_cast<char>(0xE0 | (c >> 12)));
      out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
  }
  bool String(std::string& out) {
    if (!Take('"')) {
      return false;
    }
    while (pos < s.size()) {
      const char c = s[pos++];
      if (c == '"') {
        return true;
      }
      // JSON requires control characters to be escaped, so a raw newline in a string is an error.
      if (static_cast<unsigned char>(c) < 0x20) {
        return false;
      }
      if (c != '\\') {
        out.push_back(c);
        continue;
      }
      if (pos >= s.size()) {
        return false;
      }
      const char e = s[pos++];
      switch (e) {
        case '"':
        case '\\':
        case '/':
          out.push_back(e);
          break;
        case 'n':
          out.push_back('\n');
          break;
        case 'r':
          out.push_back('\r');
          break;
        case 't':
          out.push_back('\t');
          break;
        case 'b':
          out.push_back('\b');
          break;
        case 'f':
          out.push_back('\f');
          break;
        case 'u': {
          if (pos + 4 > s.size()) {
            return false;
          }
          char* end = nullptr;
          const std::string hex = s.substr(pos, 4);
          const unsigned long c16 = std::strtoul(hex.c_str(), &end, 16);
          // strtoul stops at the first character that is no hex digit, so an early end means a
          // malformed escape.
          if (end != hex.c_str() + 4) {
            return false;
          }
          pos += 4;
          Utf8(out, static_cast<unsigned>(c16));
          break;
        }
        default:
          return false;
      }
    }
    return false;
  }
  bool Value(Json& v) {
    Blanks();
    if (pos >= s.size()) {
      return false;
    }
    const char c = s[pos];
    if (c == '{') {
      ++pos;
      v.kind = Json::Kind::Object;
      if (Take('}')) {
        return true;
      }
      do {
        std::string key;
        Json member;
        Blanks();
        // A repeated key is refused rather than overwritten, so duplicate fields in the output
        // fail the test.
        if (!String(key) || !Take(':') || !Value(member) || v.members.count(key) != 0) {
          return false;
        }
        v.members[key] = std::move(member);
      } while (Take(','));
      return Take('}');
    }
    if (c == '[') {
      ++pos;
      v.kind = Json::Kind::Array;
      if (Take(']')) {
        return true;
      }
      do {
        Json item;
        if (!Value(item)) {
          return false;
        }
        v.items.push_back(std::move(item));
      } while (Take(','));
      return Take(']');
    }
    if (c == '"') {
      v.kind = Json::Kind::String;
      return String(v.text);
    }
    if (Word("null")) {
      v.kind = Json::Kind::Null;
      return true;
    }
    if (Word("true") || Word("false")) {
      v.kind = Json::Kind::Bool;
      // The word is already consumed: "true" ends in "ue" and "false" in "se".
      v.boolean = s[pos - 1] == 'e' && s[pos - 2] == 'u';
      return true;
    }
    const char* start = s.c_str() + pos;
    char* end = nullptr;
    v.number = std::strtod(start, &end);
    if (end == start) {
      return false;
    }
    v.kind = Json::Kind::Number;
    pos += static_cast<std::size_t>(end - start);
    return true;
  }
};

// Outlives every lookup, so operator[] can return a reference to it for a missing name and chained
// lookups stay valid.
const Json kNull;

}  // namespace

const Json& Json::operator[](const std::string& name) const {
  const auto found = members.find(name);
  return found == members.end() ? kNull : found->second;
}

std::vector<std::string> Json::Keys() const {
  std::vector<std::string> keys;
  for (const auto& [key, value] : members) {
    keys.push_back(key);
  }
  return keys;
}

bool ParseJson(const std::string& text, Json& value) {
  Reader reader{text};
  if (!reader.Value(value)) {
    return false;
  }
  reader.Blanks();
  // Anything but blanks after the value is an error, such as a second object.
  return reader.pos == text.size();
}

}  // namespace cli_test
