#include "stand_in.h"

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/eventfd.h>
#include <sys/inotify.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

extern char** environ;

namespace faults {
namespace {

constexpr int kStartMs = 5000;
constexpr int kStopMs = 5000;

int RemainingMs(Clock::time_point deadline) {
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
  return left > 0 ? static_cast<int>(left) : 0;
}

std::string Slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// "key=value" from a tab-separated record line.
std::string Field(const std::string& line, const std::string& key) {
  std::istringstream fields(line);
  std::string field;
  while (std::getline(fields, field, '\t')) {
    if (field.starts_with(key + "=")) {
      return field.substr(key.size() + 1);
    }
  }
  return {};
}

}  // namespace

double Ms(Clock::duration d) {
  return std::chrono::duration<double, std::milli>(d).count();
}

std::vector<RecordedFrame> ReadRecord(const std::string& path) {
  std::vector<RecordedFrame> frames;
  std::istringstream lines(Slurp(path));
  std::string line;
  while (std::getline(lines, line)) {
    RecordedFrame frame;
    frame.command = std::atoi(Field(line, "cmd").c_str());
    frame.hex = Field(line, "hex");
    frame.text = Field(line, "text");
    frames.push_back(frame);
  }
  return frames;
}

StandIn::StandIn(std::string dir)
    : dir_(std::move(dir)),
      link_(dir_ + "/COM1"),
      record_(dir_ + "/received.txt"),
      log_(dir_ + "/stand-in.log") {
  // The watcher needs the file before the first frame.
  const int fd = ::open(record_.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
  if (fd >= 0) {
    ::close(fd);
  }
}

StandIn::~StandIn() {
  if (pid_ > 0) {
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, nullptr, 0);
  }
}

bool StandIn::Start(const std::vector<std::string>& args) {
  if (pid_ > 0) {
    return false;
  }
  std::vector<std::string> all = {TIVLAN_SIM_BINARY, "--link", link_, "--record", record_};
  all.insert(all.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (std::string& arg : all) {
    argv.push_back(arg.data());
  }
  argv.push_back(nullptr);

  int out[2] = {-1, -1};
  if (::pipe2(out, O_CLOEXEC) != 0) {
    return false;
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out[1], 1);
  posix_spawn_file_actions_addopen(&actions, 2, log_.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
  const int rc = ::posix_spawn(&pid_, all[0].c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  ::close(out[1]);
  if (rc != 0) {
    pid_ = -1;
    ::close(out[0]);
    return false;
  }
  // The first line of its output is the device's path.
  const auto deadline = Clock::now() + std::chrono::milliseconds(kStartMs);
  std::string line;
  char c = 0;
  while (true) {
    pollfd pfd{out[0], POLLIN, 0};
    if (::poll(&pfd, 1, RemainingMs(deadline)) <= 0 || ::read(out[0], &c, 1) != 1 || c == '\n') {
      break;
    }
    line.push_back(c);
  }
  ::close(out[0]);
  device_ = line;
  return c == '\n' && !device_.empty();
}

int StandIn::WaitExit(int timeoutMs) {
  if (pid_ <= 0) {
    return -1;
  }
  const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
  while (true) {
    int status = 0;
    const pid_t done = ::waitpid(pid_, &status, WNOHANG);
    if (done == pid_) {
      pid_ = -1;
      return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    if (done < 0 || RemainingMs(deadline) == 0) {
      return -1;
    }
    ::usleep(5000);
  }
}

int StandIn::Stop() {
  if (pid_ <= 0) {
    return -1;
  }
  ::kill(pid_, SIGTERM);
  const int code = WaitExit(kStopMs);
  if (pid_ > 0) {
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, nullptr, 0);
    pid_ = -1;
    return -1;
  }
  return code;
}

std::string StandIn::Log() const {
  return Slurp(log_);
}

RecordWatcher::RecordWatcher(std::string path) : path_(std::move(path)) {
  inotify_ = ::inotify_init1(IN_CLOEXEC | IN_NONBLOCK);
  stop_ = ::eventfd(0, EFD_CLOEXEC);
  if (inotify_ >= 0) {
    (void)::inotify_add_watch(inotify_, path_.c_str(), IN_MODIFY);
  }
  thread_ = std::thread([this] { Run(); });
}

RecordWatcher::~RecordWatcher() {
  const uint64_t one = 1;
  (void)!::write(stop_, &one, sizeof one);
  thread_.join();
  ::close(stop_);
  if (inotify_ >= 0) {
    ::close(inotify_);
  }
}

void RecordWatcher::Run() {
  while (true) {
    pollfd fds[2] = {{inotify_, POLLIN, 0}, {stop_, POLLIN, 0}};
    if (::poll(fds, 2, -1) < 0) {
      continue;
    }
    const auto now = Clock::now();
    if ((fds[1].revents & POLLIN) != 0) {
      return;
    }
    char events[4096];
    while (::read(inotify_, events, sizeof events) > 0) {
    }
    const std::string text = Slurp(path_);
    const auto lines = static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
    const std::lock_guard lock(mutex_);
    while (times_.size() < lines) {
      times_.push_back(now);
    }
  }
}

std::vector<Clock::time_point> RecordWatcher::Times() const {
  const std::lock_guard lock(mutex_);
  return times_;
}

bool RecordWatcher::WaitForLines(std::size_t count, int timeoutMs) const {
  const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
  while (Times().size() < count) {
    if (RemainingMs(deadline) == 0) {
      return false;
    }
    ::usleep(2000);
  }
  return true;
}

std::string MakeTempDir() {
  char pattern[] = "/tmp/tivlan-faults-XXXXXX";
  const char* made = ::mkdtemp(pattern);
  return made != nullptr ? made : "";
}

void RemoveTree(const std::string& dir) {
  if (!dir.empty()) {
    std::error_code ignored;
    std::filesystem::remove_all(dir, ignored);
  }
}

}  // namespace faults
