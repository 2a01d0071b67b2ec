#pragma once
// Standard error as the program uses it: messages, trace lines and, on a
// terminal only, one progress line that counts the job's exchanges. A
// message clears the progress line, is written whole, and the progress line
// comes back after it.

#include <string>
#include <string_view>

namespace cli::console {

// Shows "LABEL N из TOTAL" when standard error is a terminal ("COM1: обмен 3 из 17").
void StartProgress(std::string label, int total);
// One more exchange done (or, for -b auto, one more expected).
void Step();
void AddToTotal(int more);
// Clears the progress line for good.
void EndProgress();
// -q: no progress line from now on.
void Quiet();

// One line on standard error.
void ErrorLine(std::string_view line);
// One line on standard output.
void OutputLine(std::string_view line);
// Raw text on standard output.
void Output(std::string_view text);

// Whether anything written to standard output so far was lost; why says the
// system's words for the first loss.
bool OutputLost(std::string& why);
// Writes to standard error everything meant for standard output so far.
void RepeatOutputOnError();

}  // namespace cli::console
