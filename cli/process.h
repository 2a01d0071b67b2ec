#pragma once
// Several ports at once: this very program started once per port, all at the
// same time (the link holds one port per process), each fed its input on
// standard input, their output passed on line by line as it comes.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace cli::process {

struct Child {
  std::vector<std::string> args;  // without the program
  std::string input;              // written to its standard input, which is then closed
};

class Listener {
 public:
  virtual ~Listener() = default;
  // A whole line (without its newline) from a child's standard output or error.
  virtual void OnLine(std::size_t child, bool fromError, std::string_view line) = 0;
  // The child ended with code; -1 when it could not be started or did not end normally.
  virtual void OnExit(std::size_t child, int code, std::string_view why) = 0;
};

// Returns when every child has ended. Calls the listener from this thread only.
void RunAll(const std::vector<Child>& children, Listener& listener);

}  // namespace cli::process
