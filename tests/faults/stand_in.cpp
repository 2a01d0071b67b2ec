#include "stand_in.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace faults {
namespace {

// Rounds down, so with 0.4 ms left it already returns 0.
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
    // The "=" belongs to the match, so a key that merely begins with the wanted one is passed
    // over.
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
    // A line without cmd gives command 0, as atoi turns empty text into 0.
    frame.command = std::atoi(Field(line, "cmd").c_str());
    frame.hex = Field(line, "hex");
    frame.text = Field(line, "text");
    frames.push_back(frame);
  }
  return frames;
}

RecordingStandIn::RecordingStandIn(std::string dir)
    : dir_(std::move(dir)),
      link_(dir_ + "/COM1"),
      record_(dir_ + "/received.txt"),
      stored_(dir_ + "/stored.txt"),
      log_(dir_ + "/stand-in.log") {
  // The watcher needs the file before the first frame.
  const int fd = ::open(record_.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
  // Opened without O_TRUNC, so frames already in the record survive.
  if (fd >= 0) {
    ::close(fd);
  }
}

bool RecordingStandIn::Start(const std::vector<std::string>& args) {
  std::vector<std::string> all = {"--link", link_, "--record", record_, "--lines-file", stored_};
  all.insert(all.end(), args.begin(), args.end());
  return process_.Start(all, test_support::Diagnostics::Append, log_);
}

std::string RecordingStandIn::Log() const {
  return Slurp(log_);
}

std::vector<std::string> RecordingStandIn::StoredLines() const {
  std::vector<std::string> lines;
  std::istringstream file(Slurp(stored_));
  for (std::string line; std::getline(file, line);) {
    lines.push_back(Field(line, "text"));
  }
  return lines;
}

RecordWatcher::RecordWatcher(std::string path) : path_(std::move(path)) {
  inotify_ = ::inotify_init1(IN_CLOEXEC | IN_NONBLOCK);
  stop_ = ::eventfd(0, EFD_CLOEXEC);
  if (inotify_ >= 0) {
    (void)::inotify_add_watch(inotify_, path_.c_str(), IN_MODIFY);
  }
  // Started last, because Run uses both descriptors at once.
  thread_ = std::thread([this] { Run(); });
}

RecordWatcher::~RecordWatcher() {
  const uint64_t one = 1;
  (void)!::write(stop_, &one, sizeof one);
  // Joined before the descriptors are closed, since the thread still polls them.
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
    // Taken before the file is read, so that reading it does not delay the noted moment.
    const auto now = Clock::now();
    if ((fds[1].revents & POLLIN) != 0) {
      return;
    }
    char events[4096];
    // Emptied before the file is read: a line added later raises a new event, whereas the reverse
    // order could swallow it.
    while (::read(inotify_, events, sizeof events) > 0) {
    }
    const std::string text = Slurp(path_);
    const auto lines = static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
    const std::lock_guard lock(mutex_);
    // With 2 times noted and 4 newlines in the file, both new lines get the same moment; a line
    // without its newline waits.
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
    // Tested after the count, so lines already seen succeed even with a timeout of 0.
    if (RemainingMs(deadline) == 0) {
      return false;
    }
    ::usleep(2000);
  }
  return true;
}

std::string MakeTempDir() {
  // A writable array, as mkdtemp replaces the X's in place.
  char pattern[] = "/tmp/tivlan-faults-XXXXXX";
  const char* made = ::mkdtemp(pattern);
  return made != nullptr ? made : "";
}

void RemoveTree(const std::string& dir) {
  // Empty is what MakeTempDir returns on failure.
  if (!dir.empty()) {
    std::error_code ignored;
    std::filesystem::remove_all(dir, ignored);
  }
}

}  // namespace faults
