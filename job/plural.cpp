/*
 * The catalogue's index picks the noun form, and Counted puts the number before whatever
 * PluralForm returns, so both agree for every n.
 */
#include "job/plural.h"

#include "i18n/plural.h"

namespace job {

std::string_view PluralForm(std::size_t n, std::string_view one, std::string_view few, std::string_view many) {
  // The one rule of counted words, the catalogue's.
  switch (i18n::PluralIndex(n)) {
    case 0:
      return one;
    case 1:
      return few;
    // Index 2 and anything else.
    default:
      return many;
  }
}

std::string Counted(std::size_t n, std::string_view one, std::string_view few, std::string_view many) {
  return std::to_string(n) + " " + std::string(PluralForm(n, one, few, many));
}

}  // namespace job
