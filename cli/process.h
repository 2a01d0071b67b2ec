#pragma once
// Several ports at once: this very program started once per port, all at the
// same time (the link holds one port per process), each fed its input on
// standard input, their output passed on line by line as it comes. Each
// child also gets a channel of its own for its account (cli/port_account.h),
// and never outlives this process: on Linux it is killed when this process
// ends, on Windows it is in a job object that ends with this process.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "i18n/catalogue.h"

namespace cli::process {

// A child that did not start: "{1}" the system's reason.
inline constexpr std::string_view kStartFailed = i18n::Mark("не удалось запустить процесс: {1}");

struct Child {
  std::vector<std::string> args;  // without the program
  std::string input;              // written to its standard input, which is then closed
};

// How a child ended.
struct Ending {
  enum class How { Exited, Signalled, NotStarted };
  How how = How::NotStarted;
  int value = -1;   // Exited: the exit code; Signalled: the signal
  std::string why;  // NotStarted: what failed
};

class Listener {
 public:
  virtual ~Listener() = default;
  // A whole line (without its newline) from a child's standard output or error.
  virtual void OnLine(std::size_t child, bool fromError, std::string_view line) = 0;
  // Bytes from a child's account channel, as they come.
  virtual void OnAccount(std::size_t child, std::string_view bytes) = 0;
  virtual void OnExit(std::size_t child, const Ending& ending) = 0;
};

// Returns when every child has ended. Calls the listener from this thread only.
void RunAll(const std::vector<Child>& children, Listener& listener);

}  // namespace cli::process
