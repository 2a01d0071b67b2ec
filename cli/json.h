#pragma once
// JSON Lines output: one object per line, built from plain values.

#include <string>
#include <string_view>

namespace cli::json {

// A JSON string literal, quotes included. Bytes that are not UTF-8 become U+FFFD.
std::string Quote(std::string_view text);

}  // namespace cli::json
