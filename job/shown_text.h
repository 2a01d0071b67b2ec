#pragma once
// A text from the printer as a person is shown it. A header line in the
// printer may hold any byte; shown as it is, a control byte would act (a
// line break that looks like one of the program's own lines, an escape
// sequence that colours a terminal, nothing visible in a window's box), so
// each one is shown as \xNN. Both front ends show the printer's texts so.

#include <string>
#include <string_view>

namespace job {

// UTF-8 text with every byte below 0x20 and 0x7F shown as "\xNN".
std::string Shown(std::string_view utf8);

}  // namespace job
