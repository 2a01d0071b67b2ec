#pragma once
// What the printer holds, as tivlan-cli shows it and saves it. A header line
// in the printer may hold any byte; on a terminal a control byte would act
// (a line break that looks like the program's own line, an escape sequence
// that colours the screen), so text output shows each one as \xNN, as the
// window does (job::Shown); and a header file carries no control
// character at all.

#include <string>
#include <string_view>

#include "job/shown_text.h"

namespace cli {

using job::Shown;

// Why a line the printer holds (Windows-1251 bytes) cannot be saved in a
// header file, naming the byte; "" when it can.
std::string UnfitPrinterLine(std::string_view cp1251);

}  // namespace cli
