#pragma once
// A small JSON reader for the tests: reads back what --json wrote, strictly,
// so that a malformed line fails the test instead of being guessed at.

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace cli_test {

struct Json {
  enum class Kind { Null, Bool, Number, String, Array, Object } kind = Kind::Null;
  bool boolean = false;
  double number = 0;
  std::string text;
  std::vector<Json> items;
  std::map<std::string, Json> members;

  bool IsNull() const { return kind == Kind::Null; }
  // The member by name; a null value when there is none.
  const Json& operator[](const std::string& name) const;
  std::vector<std::string> Keys() const;
};

// false when text is not exactly one JSON value (surrounding blanks allowed).
bool ParseJson(const std::string& text, Json& value);

}  // namespace cli_test
