/*
 * Runs the answering program as a child process and, separately, holds open a pseudo-terminal that
 * stays mute. Start ties the child's standard output to a pipe and takes the first line printed
 * there as the device path to connect to; Stop ends and reaps the child and forgets that path.
 * Both classes own their descriptors and release them on destruction.
 */
#include "bench/stand_in.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace bench {
namespace {

constexpr int kStartTimeoutMs = 10000;
constexpr std::size_t kLongestPath = 4096;

std::string Failed(const std::string& what) {
  return what + ": " + std::strerror(errno);
}

// Reads one line (without its newline) within the time-out.
bool ReadFirstLine(int fd, std::string& line) {
  line.clear();
  while (line.size() < kLongestPath) {
    pollfd entry{fd, POLLIN, 0};
    if (::poll(&entry, 1, kStartTimeoutMs) <= 0) {
      return false;
    }
    char c = 0;
    // One byte at a time, so that nothing after the newline is taken out of the pipe.
    const ssize_t n = ::read(fd, &c, 1);
    if (n < 0 && errno == EINTR) {
      continue;
    }
    // Zero is the end of the pipe: Start has closed our copy of the write end, so a child that
    // exits early is noticed here without waiting out the time-out.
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

}  // namespace

bool StandIn::Start(const std::string& program, int turnaroundMs, std::string& error) {
  Stop();
  int pipeFds[2];
  if (::pipe2(pipeFds, O_CLOEXEC) != 0) {
    error = Failed("pipe");
    return false;
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
  // It reports refused frames on stderr: a pipe nobody reads could stall it.
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  const std::string turnaround = std::to_string(turnaroundMs);
  std::string argv0 = program;
  std::string pace = "--pace";
  std::string turnaroundFlag = "--turnaround";
  std::string turnaroundValue = turnaround;
  char* argv[] = {argv0.data(), pace.data(), turnaroundFlag.data(), turnaroundValue.data(), nullptr};
  pid_t pid = -1;
  const int spawned = ::posix_spawn(&pid, program.c_str(), &actions, nullptr, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  ::close(pipeFds[1]);
  // posix_spawn returns the error number instead of setting errno, hence strerror(spawned) and not
  // Failed.
  if (spawned != 0) {
    ::close(pipeFds[0]);
    error = "could not start " + program + ": " + std::strerror(spawned);
    return false;
  }
  // Stored before the first line is read, so that Stop can end the child when no path comes.
  pid_ = pid;
  output_ = pipeFds[0];
  if (!ReadFirstLine(output_, devicePath_)) {
    error = program + " printed no device path";
    Stop();
    return false;
  }
  return true;
}

void StandIn::Stop() {
  // The guard matters: kill with -1 would signal every process we have permission to signal.
  if (pid_ > 0) {
    ::kill(pid_, SIGTERM);
    int status = 0;
    while (::waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
    }
  }
  if (output_ >= 0) {
    ::close(output_);
  }
  pid_ = -1;
  output_ = -1;
  devicePath_.clear();
}

SilentLine::~SilentLine() {
  if (master_ >= 0) {
    ::close(master_);
  }
}

bool SilentLine::Open(std::string& error) {
  master_ = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (master_ < 0) {
    error = Failed("posix_openpt");
    return false;
  }
  char name[128];
  if (::grantpt(master_) != 0 || ::unlockpt(master_) != 0 || ::ptsname_r(master_, name, sizeof name) != 0) {
    error = Failed("pseudo-terminal");
    return false;
  }
  devicePath_ = name;
  return true;
}

}  // namespace bench
