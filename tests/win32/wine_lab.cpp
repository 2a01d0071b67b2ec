#include "wine_lab.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include <windows.h>

namespace wine_lab {
namespace {

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

std::string RecordPath() {
  const char* path = std::getenv("TIVLAN_LAB_RECORD");
  return path != nullptr ? path : "";
}

}  // namespace

std::string ComName(int32_t port) {
  return "\\\\.\\COM" + std::to_string(port);
}

bool UnderWine() {
  const HMODULE ntdll = ::GetModuleHandleA("ntdll.dll");
  return ntdll != nullptr && ::GetProcAddress(ntdll, "wine_get_version") != nullptr;
}

Record::Record() : path_(RecordPath()), mark_(ReadAll(path_).size()) {}

std::vector<std::string> Record::Since() const {
  const std::string text = ReadAll(path_);
  std::vector<std::string> lines;
  std::istringstream in(text.size() > mark_ ? text.substr(mark_) : std::string());
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') {
      line.pop_back();
    }
    lines.push_back(line);
  }
  return lines;
}

}  // namespace wine_lab
