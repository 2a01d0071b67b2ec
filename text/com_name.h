#pragma once
// COM port names, the one reading of them in the program: "COM3", "com3" or
// "\\.\COM3" as the link formats it, numbers 1 to 255 without leading zeros.

#include <string_view>

namespace com_name {

inline constexpr int kLargestNumber = 255;

// The port number of a COM name; 0 when the name is not one.
int NumberOf(std::string_view name);

// The same for a C string; 0 for nullptr.
int NumberOf(const char* name);

}  // namespace com_name
