/*
 * The last two digits choose the noun form, so a count of zero takes many.
 */
#include "header/plural.h"

namespace header {

const char* PluralForm(std::size_t n, const char* one, const char* few, const char* many) {
  const std::size_t lastTwo = n % 100;
  const std::size_t last = n % 10;
  // Must come before the last-digit tests: 11 ends in 1 and 12 in 2, yet both take many.
  if (lastTwo >= 11 && lastTwo <= 14) {
    return many;
  }
  if (last == 1) {
    return one;
  }
  if (last >= 2 && last <= 4) {
    return few;
  }
  return many;
}

std::string Counted(std::size_t n, const char* one, const char* few, const char* many) {
  return std::to_string(n) + " " + PluralForm(n, one, few, many);
}

}  // namespace header
