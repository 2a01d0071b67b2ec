#pragma once
// The printer stand-in (tivlan-printer-sim) as a child process, for every test
// and benchmark that needs a printer on a pseudo-terminal: started with the
// caller's options, its device path read from the first line it prints,
// stopped with a signal. Every wait has a deadline; nothing waits by sleeping.

#include <sys/types.h>

#include <csignal>
#include <string>
#include <string_view>
#include <vector>

namespace test_support {

inline constexpr int kStandInWaitMs = 5000;

// The stand-in program of this build.
const char* StandInProgram();

// Where the stand-in's standard error goes.
enum class Diagnostics {
  Discard,  // to /dev/null
  Keep,     // to a pipe, read by AwaitDiagnostics
  Append,   // appended to the file named by logPath
};

class StandInProcess {
 public:
  StandInProcess() = default;
  ~StandInProcess();  // kills a stand-in still running
  StandInProcess(const StandInProcess&) = delete;
  StandInProcess& operator=(const StandInProcess&) = delete;

  // Starts the stand-in with args; true once it has printed its device path.
  // False when one is running already or it does not start (Error() says why).
  bool Start(const std::vector<std::string>& args, Diagnostics diagnostics = Diagnostics::Discard,
             const std::string& logPath = {});
  bool Running() const { return pid_ > 0; }
  pid_t Pid() const { return pid_; }
  const std::string& DevicePath() const { return devicePath_; }
  const std::string& Error() const { return error_; }

  // Sends sig and waits for the exit: the exit code, -1 when it did not exit
  // normally in time (it is killed then) or was not running.
  int Stop(int sig = SIGTERM);
  // Waits for the stand-in to end by itself: the exit code, -1 on time-out or
  // when it did not exit normally.
  int WaitExit(int timeoutMs = kStandInWaitMs);
  // With Diagnostics::Keep: reads what it wrote on standard error until text
  // appears; false when the deadline passes first.
  bool AwaitDiagnostics(std::string_view text, int timeoutMs = kStandInWaitMs);

 private:
  void Forget();  // after the wait: no child any more

  pid_t pid_ = -1;
  int pidFd_ = -1;
  int output_ = -1;  // its standard output, kept open so that it can never hit a closed pipe
  int diagnostics_ = -1;
  std::string diagnosticsText_;
  std::string devicePath_;
  std::string error_;
};

// Runs the stand-in with args to its end (killed after kStandInWaitMs): its exit
// code, -1 when it did not exit normally; what it printed on each stream.
int RunStandIn(const std::vector<std::string>& args, std::string* standardOutput = nullptr,
               std::string* standardError = nullptr);

}  // namespace test_support
