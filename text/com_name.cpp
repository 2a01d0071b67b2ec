/*
 * Reads and writes COM port names; reading takes either form, in capitals or small letters, and
 * answers 0 for anything else.
 */
#include "text/com_name.h"

#include <cstdio>

namespace com_name {
namespace {

constexpr char kDevicePrefix[] = "\\\\.\\";  // the system's folder of devices

}  // namespace

int NumberOf(std::string_view name) {
  if (name.starts_with(kDevicePrefix)) {
    name.remove_prefix(std::string_view(kDevicePrefix).size());
  }
  // COM and one to three digits: the reads up to name[3] stay in bounds, and number reaches 999 at
  // most.
  if (name.size() < 4 || name.size() > 6 || name[3] == '0') {
    return 0;
  }
  for (std::size_t i = 0; i < 3; ++i) {
    // Setting bit 0x20 lowers an ASCII capital: 'C' 0x43 becomes 'c' 0x63.
    if ((name[i] | 0x20) != "com"[i]) {
      return 0;
    }
  }
  int number = 0;
  for (const char c : name.substr(3)) {
    if (c < '0' || c > '9') {
      return 0;
    }
    number = number * 10 + (c - '0');
  }
  return number <= kLargestNumber ? number : 0;
}

int NumberOf(const char* name) {
  return name == nullptr ? 0 : NumberOf(std::string_view(name));
}

Formatted Format(int number, Form form) {
  Formatted name{};
  std::snprintf(name.text, sizeof name.text, "%sCOM%d", form == Form::kDevice ? kDevicePrefix : "", number);
  return name;
}

std::string Name(int number, Form form) {
  return Format(number, form).text;
}

}  // namespace com_name
