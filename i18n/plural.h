#pragma once
// Which form of a counted word a number takes. Russian and Ukrainian share
// the rule (the Plural-Forms of po/uk.po):
//   0 one:  n%10 == 1 and n%100 != 11              1, 21, 101   (строка, рядок)
//   1 few:  n%10 in 2..4 and n%100 not in 12..14   2, 23, 104   (строки, рядки)
//   2 many: the rest                               0, 5, 11–14  (строк, рядків)

#include <cstddef>

namespace i18n {

inline constexpr std::size_t kPluralForms = 3;

std::size_t PluralIndex(std::size_t n);

}  // namespace i18n
