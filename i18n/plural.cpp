/*
 * Picks a form by the last digits of n: 112 gives 2, 122 gives 1.
 */
#include "i18n/plural.h"

namespace i18n {

std::size_t PluralIndex(std::size_t n) {
  const std::size_t last = n % 10;
  const std::size_t lastTwo = n % 100;
  if (last == 1 && lastTwo != 11) {
    return 0;
  }
  if (last >= 2 && last <= 4 && (lastTwo < 10 || lastTwo >= 20)) {
    return 1;
  }
  return 2;
}

}  // namespace i18n
