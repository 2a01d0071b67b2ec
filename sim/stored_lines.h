#pragma once
// What the printer holds, for whoever checks it from outside: the eight
// header lines written to a file, one line each,
//   line=<0..7>\thex=<bytes as lowercase hex>\ttext=<bytes as UTF-8, control bytes as \xNN>
// at start and after every frame that changed one of them, before that
// frame's answer. The file is replaced whole (a new file renamed over it), so
// that a reader never sees half of it, even when the stand-in is killed.

#include <string>

#include "sim/printer_model.h"

namespace sim {

// The file's content for the lines the model holds.
std::string StoredLinesText(const PrinterModel& model);

// Writes the file; false (errno set) when it could not be written.
bool WriteStoredLines(const std::string& path, const PrinterModel& model);

}  // namespace sim
