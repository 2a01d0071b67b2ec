#pragma once
// The program's standard streams, per platform.

#include <string>

namespace cli {

// Whether standard error is a terminal (progress is shown only there).
bool StandardErrorIsTerminal();

// Standard input and output carry bytes unchanged (no CR LF translation), and
// a console shows the UTF-8 messages as text; on Windows the console gets its
// own code page back when the program ends; a closed pipe is an error that
// is reported (EPIPE), never a signal that ends the program.
void PrepareStreams();

// Whether standard output is open for writing; else why not (in words for the
// user). A full disk or a closed pipe shows only when written to.
bool StandardOutputWritable(std::string& why);

}  // namespace cli
