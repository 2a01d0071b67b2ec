#include "support/stand_in.h"
#include "support/c_strings.h"

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>  // environ, with _GNU_SOURCE

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>

namespace test_support {
namespace {

using Clock = std::chrono::steady_clock;

// Bounds the first line, so output without a newline cannot be collected forever.
constexpr std::size_t kLongestPath = 4096;

// Never negative, because poll takes a negative time-out as no time-out at all.
int RemainingMs(Clock::time_point deadline) {
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
  return left > 0 ? static_cast<int>(left) : 0;
}

// Resetting the caller's variable makes a second call harmless; the number might by then belong to
// another descriptor.
void CloseFd(int& fd) {
  if (fd >= 0) {
    ::close(fd);
  }
  fd = -1;
}

// Spawns the stand-in with standard output to outFd and standard error to
// errFd (or, when errFd < 0, to errPath opened for appending, or /dev/null).
pid_t Spawn(const std::vector<std::string>& args, int outFd, int errFd, const std::string& errPath,
            std::string& error) {
  std::vector<std::string> all = {StandInProgram()};
  all.insert(all.end(), args.begin(), args.end());
  std::vector<char*> argv = test_support::CStrings(all);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // The copy made by dup2 lacks close-on-exec, so it survives into the child while the O_CLOEXEC
  // original closes there.
  posix_spawn_file_actions_adddup2(&actions, outFd, STDOUT_FILENO);
  if (errFd >= 0) {
    posix_spawn_file_actions_adddup2(&actions, errFd, STDERR_FILENO);
  } else if (!errPath.empty()) {
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errPath.c_str(), O_WRONLY | O_CREAT | O_APPEND,
                                     0644);
  } else {
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  }
  pid_t pid = -1;
  const int rc = ::posix_spawn(&pid, all[0].c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  // posix_spawn returns the error number itself, hence strerror(rc) and not errno.
  if (rc != 0) {
    error = "cannot start " + all[0] + ": " + std::strerror(rc);
    return -1;
  }
  return pid;
}

// Reads one line, without its newline, within the deadline.
bool ReadFirstLine(int fd, Clock::time_point deadline, std::string& line) {
  line.clear();
  while (line.size() < kLongestPath) {
    pollfd entry{fd, POLLIN, 0};
    if (::poll(&entry, 1, RemainingMs(deadline)) <= 0) {
      return false;
    }
    char c = 0;
    // One byte at a time, so nothing after the newline is taken out of the pipe.
    const ssize_t n = ::read(fd, &c, 1);
    if (n < 0 && errno == EINTR) {
      continue;
    }
    if (n != 1) {
      return false;
    }
    if (c == '\n') {
      return !line.empty();
    }
    line.push_back(c);
  }
  return false;
}

int ExitCode(int status) {
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Rewinds first: the child wrote through a duplicate that shares this descriptor's offset, which
// therefore stands at the end of the output.
std::string Slurp(int fd) {
  std::string text;
  char chunk[4096];
  ::lseek(fd, 0, SEEK_SET);
  ssize_t n = 0;
  while ((n = ::read(fd, chunk, sizeof chunk)) > 0) {
    text.append(chunk, static_cast<std::size_t>(n));
  }
  return text;
}

// An unnamed file for a stream's output.
int TempFile() {
  char pattern[] = "/tmp/tivlan-stand-in-XXXXXX";
  const int fd = ::mkostemp(pattern, O_CLOEXEC);
  // With its name removed at once, the file lasts only as long as a descriptor to it is open.
  if (fd >= 0) {
    ::unlink(pattern);
  }
  return fd;
}

}  // namespace

const char* StandInProgram() {
  return TIVLAN_SIM_BINARY;
}

StandInProcess::~StandInProcess() {
  if (pid_ > 0) {
    Stop(SIGKILL);
  }
  CloseFd(output_);
  CloseFd(diagnostics_);
}

bool StandInProcess::Start(const std::vector<std::string>& args, Diagnostics diagnostics,
                           const std::string& logPath) {
  if (pid_ > 0) {
    error_ = "the stand-in is running already";
    return false;
  }
  CloseFd(output_);
  CloseFd(diagnostics_);
  diagnosticsText_.clear();
  devicePath_.clear();
  int out[2] = {-1, -1};
  int err[2] = {-1, -1};
  // err stays at -1 unless diagnostics are kept, and that is what sends Spawn to logPath or
  // /dev/null.
  if (::pipe2(out, O_CLOEXEC) != 0 || (diagnostics == Diagnostics::Keep && ::pipe2(err, O_CLOEXEC) != 0)) {
    error_ = std::string("pipe: ") + std::strerror(errno);
    CloseFd(out[0]);
    CloseFd(out[1]);
    return false;
  }
  pid_ = Spawn(args, out[1], err[1], diagnostics == Diagnostics::Append ? logPath : std::string(), error_);
  // With the parent's write ends closed, a child that dies early shows as end of file, and
  // ReadFirstLine fails at once instead of at the deadline.
  CloseFd(out[1]);
  CloseFd(err[1]);
  output_ = out[0];
  diagnostics_ = err[0];
  if (pid_ <= 0) {
    pid_ = -1;
    return false;
  }
  // A pidfd becomes readable when the process ends, which gives the wait a time-out that waitpid
  // lacks.
  pidFd_ = static_cast<int>(::syscall(SYS_pidfd_open, pid_, 0));
  if (!ReadFirstLine(output_, Clock::now() + std::chrono::milliseconds(kStandInWaitMs), devicePath_)) {
    error_ = "the stand-in printed no device path";
    Stop(SIGKILL);
    return false;
  }
  return true;
}

// Must follow a successful waitpid: the kernel may then reuse the number, and a later kill would
// hit another process.
void StandInProcess::Forget() {
  pid_ = -1;
  CloseFd(pidFd_);
}

// A time-out leaves pid_ set, while a child killed by a signal is reaped and forgotten; both
// return -1, so callers tell them apart by pid_.
int StandInProcess::WaitExit(int timeoutMs) {
  if (pid_ <= 0) {
    return -1;
  }
  pollfd entry{pidFd_, POLLIN, 0};
  if (pidFd_ < 0 || ::poll(&entry, 1, timeoutMs) <= 0) {
    return -1;
  }
  int status = 0;
  if (::waitpid(pid_, &status, 0) != pid_) {
    return -1;
  }
  Forget();
  return ExitCode(status);
}

int StandInProcess::Stop(int sig) {
  if (pid_ <= 0) {
    return -1;
  }
  ::kill(pid_, sig);
  const int code = WaitExit();
  // Also reached when no pidfd could be opened, since WaitExit then returns without waiting.
  // SIGKILL cannot be caught, so the plain waitpid that follows needs no time-out.
  if (pid_ > 0) {  // did not end in time
    ::kill(pid_, SIGKILL);
    int status = 0;
    ::waitpid(pid_, &status, 0);
    Forget();
    return -1;
  }
  return code;
}

// Searches all text gathered since Start, so a match split between two reads is found, and text
// seen by an earlier call matches again without reading. One deadline covers all the reads.
bool StandInProcess::AwaitDiagnostics(std::string_view text, int timeoutMs) {
  const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
  while (diagnosticsText_.find(text) == std::string::npos) {
    pollfd entry{diagnostics_, POLLIN, 0};
    if (diagnostics_ < 0 || ::poll(&entry, 1, RemainingMs(deadline)) <= 0) {
      return false;
    }
    char chunk[256];
    const ssize_t n = ::read(diagnostics_, chunk, sizeof chunk);
    if (n <= 0) {
      return false;
    }
    diagnosticsText_.append(chunk, static_cast<std::size_t>(n));
  }
  return true;
}

int RunStandIn(const std::vector<std::string>& args, std::string* standardOutput,
               std::string* standardError) {
  // Files rather than pipes: the child's output is read only after it has ended, and a full pipe
  // would block it before that.
  int outFd = TempFile();
  int errFd = TempFile();
  std::string error;
  const pid_t pid = (outFd >= 0 && errFd >= 0) ? Spawn(args, outFd, errFd, {}, error) : -1;
  int status = 0;
  if (pid > 0) {
    const int pidFd = static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
    pollfd entry{pidFd, POLLIN, 0};
    if (pidFd >= 0 && ::poll(&entry, 1, kStandInWaitMs) <= 0) {
      ::kill(pid, SIGKILL);  // it should have ended by now
    }
    if (pidFd >= 0) {
      ::close(pidFd);
    }
    ::waitpid(pid, &status, 0);
  }
  if (standardOutput != nullptr) {
    *standardOutput = outFd >= 0 ? Slurp(outFd) : "";
  }
  if (standardError != nullptr) {
    *standardError = errFd >= 0 ? Slurp(errFd) : "";
  }
  CloseFd(outFd);
  CloseFd(errFd);
  return pid > 0 ? ExitCode(status) : -1;
}

}  // namespace test_support
