#pragma once
// COM port names, the one reading and the one writing of them in the
// program: "COM3", "com3" or "\\.\COM3" (the system's name of the device),
// numbers 1 to 255 without leading zeros.

#include <cstddef>
#include <string>
#include <string_view>

namespace com_name {

inline constexpr int kLargestNumber = 255;

// The port number of a COM name; 0 when the name is not one.
int NumberOf(std::string_view name);

// The same for a C string; 0 for nullptr.
int NumberOf(const char* name);

enum class Form {
  kPlain,   // "COM3", as the operator names it
  kDevice,  // "\\.\COM3", as the system opens it
};

// "\\.\COM-2147483648" and its NUL fit.
inline constexpr std::size_t kFormattedSize = 20;

// A formatted name in a buffer of its own, so that the link allocates nothing.
struct Formatted {
  char text[kFormattedSize];
};

// The name of COM number, which NumberOf reads back.
Formatted Format(int number, Form form = Form::kPlain);

// The same as a string, for the front ends.
std::string Name(int number, Form form = Form::kPlain);

}  // namespace com_name
