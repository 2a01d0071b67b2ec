#pragma once
// tivlan-cli run as the user runs it: a separate process with its arguments,
// its standard input, and an environment in which every COM port leads to a
// stand-in of the test or to a path with nothing behind it, and the device
// inventory is a fake tree of the test. Never a real serial port.

#include <sys/types.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "support/reachable_copy.h"

namespace cli_test {

struct CliRun {
  int code = -1;  // the exit code; -1 when it did not exit normally or ran out of time
  std::string out;
  std::string err;
};

class Environment {
 public:
  // A fresh temporary folder; COM1 to COM8 lead to missing paths inside it,
  // and TIVLAN_DEVICE_ROOT is an empty tree inside it.
  Environment();
  ~Environment();
  Environment(const Environment&) = delete;
  Environment& operator=(const Environment&) = delete;

  const std::string& Dir() const { return dir_; }
  std::string DeviceRoot() const { return dir_ + "/root"; }
  // A path in the folder where nothing is.
  std::string Missing(const std::string& name) const { return dir_ + "/missing-" + name; }
  void SetCom(int n, const std::string& path) { coms_[n] = path; }
  // Sets a variable for the program, in place of the one this process has.
  void Set(const std::string& name, const std::string& value) { extra_[name] = value; }
  // The program's standard output goes to this file (/dev/full: nothing can be
  // written) instead of to the test; "" (the default) to the test.
  void SetOutput(const std::string& path) { output_ = path; }
  // The program's standard output is a pipe whose reading end is closed (as
  // after "| head -c0"), with SIGPIPE as a shell leaves it: every write fails.
  void SetOutputClosedPipe() { closedPipe_ = true; }
  // The program leads a process group of its own, so that a test can signal
  // the whole group as a terminal does (kill(-pid, sig)).
  void SetOwnProcessGroup(bool own) { ownGroup_ = own; }
  // Runs the program as the user nobody (the caller must be root): a copy of
  // it that nobody may reach, wherever the build tree lies. False when the
  // copy could not be made.
  bool AsNobody();

  // Runs tivlan-cli; stops it after timeoutMs (then code is -1).
  CliRun Cli(const std::vector<std::string>& args, const std::string& input = {},
             int timeoutMs = 60000) const;
  // The same, calling during(pid) on a thread of its own while the program runs.
  CliRun CliWhile(const std::vector<std::string>& args, const std::string& input,
                  const std::function<void(pid_t)>& during) const;
  // The same with standard error on a terminal of its own (a pty), as in an interactive shell.
  CliRun CliOnTerminal(const std::vector<std::string>& args, int timeoutMs = 60000) const;

  // Writes a file in the folder; returns its path.
  std::string WriteFile(const std::string& name, const std::string& content) const;

 private:
  CliRun Start(const std::vector<std::string>& args, const std::string& input, int timeoutMs, bool terminal,
               const std::function<void(pid_t)>& during = {}) const;
  std::string dir_;
  std::map<int, std::string> coms_;
  std::map<std::string, std::string> extra_;
  std::string output_;
  bool ownGroup_ = false;
  bool closedPipe_ = false;
  std::unique_ptr<test_support::ReachableCopy> nobody_;
};

// The lines of a text, without their newlines.
std::vector<std::string> Lines(const std::string& text);

}  // namespace cli_test
