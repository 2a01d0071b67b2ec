/*
 * Each change first records the variable's previous state, and the destructor undoes the changes.
 */
#pragma once
// Sets environment variables for a test case's length, and puts them back.

#include <cstdlib>
#include <optional>
#include <string>
#include <utility>
#include <vector>

class Environment {
 public:
  Environment() = default;
  Environment(const Environment&) = delete;
  Environment& operator=(const Environment&) = delete;
  // value nullptr: unset.
  void Set(const char* name, const char* value) {
    const char* old = std::getenv(name);
    // Copied into a string, since setenv may invalidate getenv's pointer; nullopt marks a variable
    // that was unset, as distinct from empty.
    saved_.emplace_back(name, old != nullptr ? std::optional<std::string>(old) : std::nullopt);
    if (value != nullptr) {
      ::setenv(name, value, 1);
    } else {
      ::unsetenv(name);
    }
  }
  ~Environment() {
    // Newest first: after a is set to b, then c, this restores b, then a.
    for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) {
      if (it->second) {
        ::setenv(it->first.c_str(), it->second->c_str(), 1);
      } else {
        ::unsetenv(it->first.c_str());
      }
    }
  }

 private:
  std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};
