/*
 * Runs a separate program and talks to it over a terminal device, so that tests can check it from
 * outside. SimProcess::Start launches the program through Spawn and takes the device path from its
 * stdout; a Port then opens that path, writes frames and collects answers. HostFrame and
 * ReplyFrame share the checksum arithmetic that ParseReply checks. A pidfd makes a process exit
 * something poll can wait for, and the reading loops fix one deadline up front and give poll only
 * the time left. RunToExit serves runs that end by themselves.
 */
#include "sim_harness.h"

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <fstream>

extern char** environ;

namespace simtest {
namespace {

using Clock = std::chrono::steady_clock;

// Clamped at 0 because poll() takes a negative timeout as "wait forever". A deadline that has
// passed thus still allows one poll that returns at once.
int RemainingMs(Clock::time_point deadline) {
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
  return left.count() > 0 ? static_cast<int>(left.count()) : 0;
}

// Writes the sum as four nibbles, highest first, each plus 0x30. These are not hex letters: 0x00EC
// becomes 30 30 3E 3C.
void AppendDigits(Bytes& out, unsigned sum) {
  for (int shift = 12; shift >= 0; shift -= 4) {
    out.push_back(static_cast<std::uint8_t>(((sum >> shift) & 0x0F) + 0x30));
  }
}

// Skips the leading 0x01 and adds the rest, so callers must pass the frame up to and including
// 0x05 and append the digits afterwards.
unsigned SumFrom1(const Bytes& frame) {
  unsigned sum = 0;
  for (std::size_t i = 1; i < frame.size(); ++i)
    sum += frame[i];
  return sum & 0xFFFF;
}

// Spawns the stand-in with stdout to outFd (or a new pipe whose read end is
// stored in pipeFd) and stderr to errFd (or /dev/null).
pid_t Spawn(const std::vector<std::string>& args, int* pipeFd, int outFd, int errFd) {
  std::vector<char*> argv;
  std::string binary = TIVLAN_SIM_BINARY;
  argv.push_back(binary.data());
  // posix_spawn() wants mutable char pointers, so the arguments are copied. argv points into these
  // strings, which must stay unchanged until the spawn is done.
  std::vector<std::string> copy = args;
  for (std::string& arg : copy)
    argv.push_back(arg.data());
  argv.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  int out[2] = {-1, -1};
  if (pipeFd != nullptr) {
    // O_CLOEXEC keeps both pipe ends from leaking into the child; the dup2 action below gives it a
    // stdout without that flag.
    if (pipe2(out, O_CLOEXEC) != 0)
      return -1;
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
  } else {
    posix_spawn_file_actions_adddup2(&actions, outFd, 1);
  }
  if (errFd >= 0) {
    posix_spawn_file_actions_adddup2(&actions, errFd, 2);
  } else {
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  }
  pid_t pid = -1;
  const int rc = posix_spawn(&pid, binary.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (pipeFd != nullptr) {
    // The parent must drop its copy of the write end, or reading the pipe would never see end of
    // file after the child exits.
    close(out[1]);
    *pipeFd = out[0];
  }
  return rc == 0 ? pid : -1;
}

// A process ended by a signal has no exit code and gives -1.
int ExitCode(int status) {
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace

// The length byte is the data size plus 0x24, and the checksum covers everything from it through
// 0x05. For seq 0x21, cmd 74 and "W" that is 25+21+4A+57+05 = EC, so the frame is 01 25 21 4A 57
// 05 30 30 3E 3C 03.
Bytes HostFrame(std::uint8_t seq, std::uint8_t cmd, std::string_view data) {
  Bytes frame{0x01, static_cast<std::uint8_t>(data.size() + 0x24), seq, cmd};
  frame.insert(frame.end(), data.begin(), data.end());
  frame.push_back(0x05);
  AppendDigits(frame, SumFrom1(frame));
  frame.push_back(0x03);
  return frame;
}

// The base 0x2B is 7 above the host frame's 0x24, which accounts for the 0x04 and six status
// bytes. The length byte does not follow status.size(), so ParseReply rejects a frame built with
// another number of status bytes.
Bytes ReplyFrame(std::uint8_t seq, std::uint8_t cmd, std::string_view data, const Bytes& status) {
  Bytes frame{0x01, static_cast<std::uint8_t>(data.size() + 0x2B), seq, cmd};
  frame.insert(frame.end(), data.begin(), data.end());
  frame.push_back(0x04);
  frame.insert(frame.end(), status.begin(), status.end());
  frame.push_back(0x05);
  AppendDigits(frame, SumFrom1(frame));
  frame.push_back(0x03);
  return frame;
}

std::string Hex(const Bytes& bytes) {
  std::string out;
  // Two digits, a space and the terminating zero.
  char buf[4];
  for (std::uint8_t b : bytes) {
    std::snprintf(buf, sizeof buf, "%02X ", b);
    out += buf;
  }
  return out;
}

std::optional<Reply> ParseReply(const Bytes& bytes) {
  // 17 is the size of a reply without data: 4 head bytes, 0x04, 6 status bytes, 0x05, 4 digits and
  // 0x03. Checking size and length byte first keeps the subtraction below from wrapping and the
  // indexes in range.
  if (bytes.size() < 17 || bytes[0] != 0x01 || bytes[1] < 0x2B)
    return std::nullopt;
  const std::size_t m = bytes[1] - 0x2Bu;
  // The size must match exactly, so a reply with bytes after it is rejected. With length byte
  // 0x2D, m is 2 and the whole must be 19 bytes, with 0x04 at index 6 and 0x05 at index 13.
  if (bytes.size() != m + 17 || bytes[4 + m] != 0x04 || bytes[11 + m] != 0x05 || bytes.back() != 0x03) {
    return std::nullopt;
  }
  // Index 11 + m holds 0x05, the last byte the checksum covers; the four digits start right after
  // it.
  Bytes head(bytes.begin(), bytes.begin() + static_cast<long>(12 + m));
  Bytes digits;
  AppendDigits(digits, SumFrom1(head));
  if (!std::equal(digits.begin(), digits.end(), bytes.begin() + static_cast<long>(12 + m))) {
    return std::nullopt;
  }
  Reply reply;
  reply.seq = bytes[2];
  reply.cmd = bytes[3];
  reply.data.assign(bytes.begin() + 4, bytes.begin() + static_cast<long>(4 + m));
  reply.status.assign(bytes.begin() + static_cast<long>(5 + m), bytes.begin() + static_cast<long>(11 + m));
  return reply;
}

// A test that fails early may leave the child running, so it is killed and reaped here.
SimProcess::~SimProcess() {
  if (pid_ > 0)
    Stop(SIGKILL);
  if (stderr_ >= 0)
    close(stderr_);
}

// What was read stays in stderrText_ between calls, so a text split over two reads is found, and
// one that arrived earlier matches at once.
bool SimProcess::AwaitStderr(std::string_view text, int timeoutMs) {
  const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
  while (stderrText_.find(text) == std::string::npos) {
    pollfd pfd{stderr_, POLLIN, 0};
    char chunk[256];
    // The descriptor is checked first because poll() ignores negative ones and would just sit out
    // the timeout.
    if (stderr_ < 0 || poll(&pfd, 1, RemainingMs(deadline)) <= 0)
      return false;
    const ssize_t n = read(stderr_, chunk, sizeof chunk);
    if (n <= 0)
      return false;
    stderrText_.append(chunk, static_cast<std::size_t>(n));
  }
  return true;
}

bool SimProcess::Start(const std::vector<std::string>& args, bool keepStderr) {
  int out = -1;
  int err[2] = {-1, -1};
  if (keepStderr && pipe2(err, O_CLOEXEC) != 0)
    return false;
  pid_ = Spawn(args, &out, -1, err[1]);
  if (keepStderr) {
    close(err[1]);
    stderr_ = err[0];
  }
  if (pid_ <= 0)
    return false;
  // A pidfd becomes readable when the process exits, which lets WaitExit put a time limit on the
  // wait; waitpid() has none.
  pidfd_ = static_cast<int>(syscall(SYS_pidfd_open, pid_, 0));
  // The first line of stdout is the device path.
  const auto deadline = Clock::now() + std::chrono::milliseconds(kWaitMs);
  std::string line;
  char c = 0;
  while (true) {
    pollfd pfd{out, POLLIN, 0};
    if (poll(&pfd, 1, RemainingMs(deadline)) <= 0 || read(out, &c, 1) != 1)
      break;
    if (c == '\n')
      break;
    line.push_back(c);
  }
  close(out);
  device_ = line;
  // Only a newline proves that the path is complete. If the child dies or the deadline passes
  // halfway, c holds another character and the result is false, even though device_ has text.
  return c == '\n' && !device_.empty();
}

int SimProcess::WaitExit(int timeoutMs) {
  if (pid_ <= 0)
    return -1;
  pollfd pfd{pidfd_, POLLIN, 0};
  if (pidfd_ >= 0 && poll(&pfd, 1, timeoutMs) <= 0)
    return -1;
  int status = 0;
  if (waitpid(pid_, &status, 0) != pid_)
    return -1;
  // Cleared only once the child is reaped. Stop relies on this to tell a timeout from an exit by
  // signal, since both return -1.
  pid_ = -1;
  if (pidfd_ >= 0)
    close(pidfd_);
  pidfd_ = -1;
  return ExitCode(status);
}

int SimProcess::Stop(int sig) {
  if (pid_ <= 0)
    return -1;
  kill(pid_, sig);
  const int code = WaitExit();
  if (pid_ > 0) {  // did not stop in time
    // The second wait reaps the killed child. The result stays -1, so a forced end never looks
    // like a normal stop.
    kill(pid_, SIGKILL);
    WaitExit();
    return -1;
  }
  return code;
}

std::string Slurp(const std::string& path) {
  std::ifstream in(path);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Output goes to files rather than pipes, so the child cannot block on a full pipe while nobody
// reads. The files are read after the child has ended, then removed.
int RunToExit(const std::vector<std::string>& args, std::string* stdoutText, std::string* stderrText) {
  const std::string outPath = TempPath("stdout");
  const std::string errPath = TempPath("stderr");
  const int outFd = open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  const int errFd = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  const pid_t pid = Spawn(args, nullptr, outFd, errFd);
  close(outFd);
  close(errFd);
  int status = 0;
  if (pid > 0) {
    const int pidfd = static_cast<int>(syscall(SYS_pidfd_open, pid, 0));
    pollfd pfd{pidfd, POLLIN, 0};
    if (pidfd >= 0 && poll(&pfd, 1, kWaitMs) <= 0)
      kill(pid, SIGKILL);  // it should have exited
    if (pidfd >= 0)
      close(pidfd);
    // Runs after a timeout too: it reaps the killed child, whose status then gives -1.
    waitpid(pid, &status, 0);
  }
  if (stdoutText != nullptr)
    *stdoutText = Slurp(outPath);
  if (stderrText != nullptr)
    *stderrText = Slurp(errPath);
  unlink(outPath.c_str());
  unlink(errPath.c_str());
  return pid > 0 ? ExitCode(status) : -1;
}

// A speedCode of 0 keeps the line's current speed. If a step after open() fails, fd_ stays set and
// Close() releases it.
bool Port::Open(const std::string& path, unsigned speedCode) {
  fd_ = open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd_ < 0)
    return false;
  termios tio{};
  if (tcgetattr(fd_, &tio) != 0)
    return false;
  cfmakeraw(&tio);
  if (speedCode != 0) {
    cfsetispeed(&tio, static_cast<speed_t>(speedCode));
    cfsetospeed(&tio, static_cast<speed_t>(speedCode));
  }
  if (tcsetattr(fd_, TCSANOW, &tio) != 0)
    return false;
  // Drops bytes queued in either direction, so that stale input is not taken for an answer.
  tcflush(fd_, TCIOFLUSH);
  return true;
}

bool Port::SetSpeed(unsigned speedCode) {
  termios tio{};
  if (tcgetattr(fd_, &tio) != 0)
    return false;
  cfsetispeed(&tio, static_cast<speed_t>(speedCode));
  cfsetospeed(&tio, static_cast<speed_t>(speedCode));
  return tcsetattr(fd_, TCSANOW, &tio) == 0;
}

bool Port::LockLikeTheTool() {
  if (flock(fd_, LOCK_EX | LOCK_NB) != 0 || ioctl(fd_, TIOCEXCL) != 0)
    return false;
  exclusive_ = true;
  return true;
}

void Port::Close() {
  // Exclusive mode belongs to the terminal, not to this descriptor, so it would outlast close()
  // while another process holds the device open. It must be cleared while fd_ is still valid.
  if (fd_ >= 0 && exclusive_)
    ioctl(fd_, TIOCNXCL);
  if (fd_ >= 0)
    close(fd_);
  fd_ = -1;
  exclusive_ = false;
}

bool Port::Write(const Bytes& bytes) {
  std::size_t done = 0;
  const auto deadline = Clock::now() + std::chrono::milliseconds(kWaitMs);
  while (done < bytes.size()) {
    const ssize_t n = write(fd_, bytes.data() + done, bytes.size() - done);
    if (n > 0) {
      done += static_cast<std::size_t>(n);
    } else if (n < 0 && errno == EAGAIN) {
      pollfd pfd{fd_, POLLOUT, 0};
      if (poll(&pfd, 1, RemainingMs(deadline)) <= 0)
        return false;
    } else if (!(n < 0 && errno == EINTR)) {
      return false;
    }
  }
  return true;
}

bool Port::ReadSome(Bytes& into, int timeoutMs, bool* hungUp) {
  pollfd pfd{fd_, POLLIN, 0};
  if (poll(&pfd, 1, timeoutMs) <= 0)
    return false;
  std::uint8_t chunk[512];
  const ssize_t n = read(fd_, chunk, sizeof chunk);
  if (n > 0) {
    into.insert(into.end(), chunk, chunk + n);
    return true;
  }
  // Nothing was there after all. This counts as success with no bytes added, and the caller's loop
  // tries again with the time left.
  if (n < 0 && errno == EAGAIN)
    return true;
  if (hungUp != nullptr)
    *hungUp = true;  // 0 or EIO: the other end is gone
  return false;
}

Bytes Port::ReadUntilSuffix(const Bytes& suffix, int timeoutMs) {
  const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
  Bytes got;
  while (!(got.size() >= suffix.size() &&
           std::equal(suffix.begin(), suffix.end(), got.end() - static_cast<long>(suffix.size())))) {
    if (!ReadSome(got, RemainingMs(deadline)))
      break;
  }
  return got;
}

Bytes Port::ReadAnswer(int timeoutMs) {
  const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
  Bytes got;
  while (true) {
    if (got.size() == 1 && got[0] == 0x15)
      return got;
    // A reply of m data bytes has m + 17 bytes in all: length byte 0x2B means 17, 0x2D means 19.
    // Bytes that came in the same read after the frame are returned too.
    if (got.size() >= 2 && got.size() >= got[1] - 0x2Bu + 17)
      return got;
    if (!ReadSome(got, RemainingMs(deadline)))
      return got;
  }
}

Bytes Port::ReadUntilHangup(bool& hungUp, int timeoutMs) {
  const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
  hungUp = false;
  Bytes got;
  while (ReadSome(got, RemainingMs(deadline), &hungUp)) {
  }
  return got;
}

// Only builds the name and creates nothing. The process id keeps parallel test programs apart, but
// the same name within one process gives the same path.
std::string TempPath(const std::string& name) {
  const char* dir = std::getenv("TMPDIR");
  return std::string(dir != nullptr ? dir : "/tmp") + "/tivlan-sim-test-" + std::to_string(getpid()) + "-" +
         name;
}

std::vector<std::string> ReadLines(const std::string& path) {
  std::ifstream in(path);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);)
    lines.push_back(line);
  return lines;
}

}  // namespace simtest
