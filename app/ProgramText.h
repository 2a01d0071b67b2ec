#pragma once
// Where the window program's few words without a window go: --help,
// --version, a refused command line and the missing display. On Linux they
// go to standard output or standard error. A Windows window program has no
// console of its own, so there they go to a redirected standard handle (as
// UTF-8), else to the console of the program that started it (cmd.exe),
// else into a message box titled tivlan.

#include <string_view>

namespace program_text {

enum class Stream { Output, Error };

// Shows text (UTF-8, whole lines) to whoever started the program.
void Show(std::string_view text, Stream stream);

}  // namespace program_text
