/*
 * Fills the numbered places of a translated text and lists them for comparison. Both functions
 * scan from left to right, pair each opening brace with the next closing one and go on after it;
 * an opening brace with no partner ends the scan.
 */
#include "i18n/format.h"

#include <algorithm>

namespace i18n {
namespace {

// The number of a "{N}" place, or 0 when the text between the braces is not one.
std::size_t PlaceNumber(std::string_view inside) {
  // Two digits at most keep the number within 99, so the sum below cannot overflow.
  if (inside.empty() || inside.size() > 2) {
    return 0;
  }
  std::size_t number = 0;
  for (const char c : inside) {
    if (c < '0' || c > '9') {
      return 0;
    }
    number = number * 10 + static_cast<std::size_t>(c - '0');
  }
  return number;
}

}  // namespace

std::string Format(std::string_view pattern, std::initializer_list<std::string_view> values) {
  std::string text;
  text.reserve(pattern.size());
  std::size_t at = 0;
  while (at < pattern.size()) {
    const std::size_t open = pattern.find('{', at);
    const std::size_t close = open == std::string_view::npos ? open : pattern.find('}', open);
    if (close == std::string_view::npos) {
      text.append(pattern.substr(at));
      break;
    }
    text.append(pattern.substr(at, open - at));
    const std::size_t number = PlaceNumber(pattern.substr(open + 1, close - open - 1));
    if (number >= 1 && number <= values.size()) {
      // Values are appended to the result and not scanned again, so a value that itself contains
      // "{2}" comes out unchanged.
      text.append(*(values.begin() + (number - 1)));
    } else {
      text.append(pattern.substr(open, close - open + 1));
    }
    at = close + 1;
  }
  return text;
}

std::vector<std::string> Placeholders(std::string_view text) {
  std::vector<std::string> places;
  std::size_t at = 0;
  while (true) {
    const std::size_t open = text.find('{', at);
    if (open == std::string_view::npos) {
      break;
    }
    const std::size_t close = text.find('}', open);
    if (close == std::string_view::npos) {
      break;
    }
    places.emplace_back(text.substr(open, close - open + 1));
    at = close + 1;
  }
  // Sorting makes "{2} {1}" and "{1} {2}" give equal lists.
  std::sort(places.begin(), places.end());
  return places;
}

}  // namespace i18n
