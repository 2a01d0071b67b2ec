/*
 * Picks the Russian noun form that agrees with a number and joins the two into a phrase.
 */
#include "header/plural.h"

namespace header {

std::string_view PluralForm(std::size_t n, std::string_view one, std::string_view few,
                            std::string_view many) {
  const std::size_t lastTwo = n % 100;
  const std::size_t last = n % 10;
  // Must come before the last-digit tests: 12 and 112 end in 2 but take many, while 22 takes few.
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

std::string Counted(std::size_t n, std::string_view one, std::string_view few, std::string_view many) {
  return std::to_string(n) + " " + std::string(PluralForm(n, one, few, many));
}

}  // namespace header
