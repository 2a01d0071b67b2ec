#pragma once
// A list of strings in the form exec and posix_spawn take (argv, envp):
// pointers into the strings, ended by nullptr. The strings must stay
// unchanged and alive while the result is used.

#include <string>
#include <vector>

namespace test_support {

inline std::vector<char*> CStrings(std::vector<std::string>& strings) {
  std::vector<char*> pointers;
  pointers.reserve(strings.size() + 1);
  for (std::string& s : strings) {
    pointers.push_back(s.data());
  }
  pointers.push_back(nullptr);
  return pointers;
}

}  // namespace test_support
