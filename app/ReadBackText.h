#pragma once
// What the window shows of a write whose read-back found differences: one
// line per line the printer returned otherwise, what was written and what
// came back (UTF-8), the printer's control bytes as \xNN:
//
//   строка 1: записано «Магазин № 1», прочитано «Магазин\x01»

#include <string>

#include "job/account.h"

namespace read_back_text {

// The lines that differ, in line order, one text line each, joined by "\n"; "" when none does.
std::string Differences(const job::Account& account);

}  // namespace read_back_text
