/*
 * Runs the program under test as a child process and collects its exit code and both output
 * streams. The public run calls all go through Start, which builds the child's environment from
 * this process's variables, the port paths and the test's own settings, then forks, feeds the
 * input and polls both streams until they end or time runs out. Settings such as SetCom, SetOutput
 * or AsNobody must come before the run they are meant for, and they stay in force for later runs
 * of the same Environment.
 */
#include "cli_runner.h"

#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "support/c_strings.h"

namespace cli_test {
namespace {

constexpr int kComCount = 8;
constexpr uid_t kNobody = 65534;

// Environment variables this test sets itself, removed from what it inherits.
bool Controlled(const std::string& entry) {
  // The COM prefix has no equals sign because the port's number follows it.
  return entry.starts_with("TIVLAN_COM") || entry.starts_with("TIVLAN_DEVICE_ROOT=");
}

}  // namespace

Environment::Environment() {
  char pattern[] = "/tmp/tivlan-cli-test-XXXXXX";
  const char* made = ::mkdtemp(pattern);
  dir_ = made != nullptr ? made : "/tmp/tivlan-cli-test-failed";
  std::filesystem::create_directories(DeviceRoot() + "/dev");
  std::filesystem::create_directories(DeviceRoot() + "/sys/class/tty");
  for (int n = 1; n <= kComCount; ++n) {
    coms_[n] = Missing("COM" + std::to_string(n));
  }
}

Environment::~Environment() {
  // The error_code overload keeps a failed removal from throwing out of a destructor.
  std::error_code ignored;
  std::filesystem::remove_all(dir_, ignored);
}

bool Environment::AsNobody() {
  // Stays set even when the copy fails, so the caller has to check the result before running
  // anything.
  nobody_ = std::make_unique<test_support::ReachableCopy>(TIVLAN_CLI_BINARY);
  return nobody_->Made();
}

std::string Environment::WriteFile(const std::string& name, const std::string& content) const {
  std::string path = dir_ + "/" + name;
  std::ofstream(path, std::ios::binary) << content;
  return path;
}

CliRun Environment::Cli(const std::vector<std::string>& args, const std::string& input, int timeoutMs) const {
  return Start(args, input, timeoutMs, false);
}

CliRun Environment::CliWhile(const std::vector<std::string>& args, const std::string& input,
                             const std::function<void(pid_t)>& during) const {
  return Start(args, input, 60000, false, during);
}

CliRun Environment::CliOnTerminal(const std::vector<std::string>& args, int timeoutMs) const {
  return Start(args, {}, timeoutMs, true);
}

// A pipe or terminal that cannot be made returns the default CliRun, whose code is -1 as after a
// time-out.
CliRun Environment::Start(const std::vector<std::string>& args, const std::string& input, int timeoutMs,
                          bool terminal, const std::function<void(pid_t)>& during) const {
  std::vector<std::string> env;
  const auto overridden = [this](const std::string& entry) {
    const auto equals = entry.find('=');
    return equals != std::string::npos && extra_.contains(entry.substr(0, equals));
  };
  for (char** e = environ; *e != nullptr; ++e) {
    if (!Controlled(*e) && !overridden(*e)) {
      env.emplace_back(nobody_ ? nobody_->Entry(*e) : *e);
    }
  }
  for (const auto& [n, path] : coms_) {
    env.push_back("TIVLAN_COM" + std::to_string(n) + "=" + path);
  }
  env.push_back("TIVLAN_DEVICE_ROOT=" + DeviceRoot());
  for (const auto& [name, value] : extra_) {
    env.push_back(name + "=");
    env.back() += value;
  }
  std::vector<std::string> all = {nobody_ ? nobody_->Program() : TIVLAN_CLI_BINARY};
  all.insert(all.end(), args.begin(), args.end());
  // Built before the fork, so the child has nothing to allocate between fork and execve.
  std::vector<char*> argv = test_support::CStrings(all);
  std::vector<char*> envp = test_support::CStrings(env);

  int in[2];
  int out[2];
  int err[2];
  CliRun run;
  // Close-on-exec matters: if the child kept the write end of its own standard input, it would not
  // see the end of input. dup2 clears the flag on 0, 1 and 2.
  if (::pipe2(in, O_CLOEXEC) != 0 || ::pipe2(out, O_CLOEXEC) != 0) {
    return run;
  }
  if (terminal) {
    // The pty's master side reads what the program writes to its terminal.
    err[0] = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (err[0] < 0 || ::grantpt(err[0]) != 0 || ::unlockpt(err[0]) != 0) {
      return run;
    }
    err[1] = ::open(::ptsname(err[0]), O_RDWR | O_NOCTTY | O_CLOEXEC);
  } else if (::pipe2(err, O_CLOEXEC) != 0) {
    return run;
  }
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::dup2(in[0], 0);
    ::dup2(out[1], 1);
    ::dup2(err[1], 2);
    if (!output_.empty()) {
      const int file = ::open(output_.c_str(), O_WRONLY | O_CLOEXEC);
      if (file < 0 || ::dup2(file, 1) < 0) {
        // 125, 126 and 127 mark a failed set-up of output, of the user and of execve, apart from
        // the codes the tests expect of the program.
        _exit(125);
      }
    }
    int closed[2];
    // SIGPIPE goes back to its default because this process ignores it from its first run on, and
    // an ignored signal stays ignored across execve.
    if (closedPipe_) {
      (void)std::signal(SIGPIPE, SIG_DFL);
      if (::pipe(closed) != 0 || ::close(closed[0]) != 0 || ::dup2(closed[1], 1) < 0) {
        _exit(125);
      }
    }
    if (ownGroup_) {
      (void)::setpgid(0, 0);
    }
    // The user id goes last: after that change the process may no longer change its groups.
    if (nobody_ && (::setgroups(0, nullptr) != 0 || ::setgid(kNobody) != 0 || ::setuid(kNobody) != 0)) {
      _exit(126);
    }
    ::execve(argv[0], argv.data(), envp.data());
    _exit(127);
  }
  ::close(in[0]);
  ::close(out[1]);
  ::close(err[1]);
  (void)std::signal(SIGPIPE, SIG_IGN);
  std::thread beside;
  if (during) {
    beside = std::thread(during, pid);
  }
  (void)!::write(in[1], input.data(), input.size());
  ::close(in[1]);

  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  int fds[2] = {out[0], err[0]};
  std::string* sinks[2] = {&run.out, &run.err};
  bool timedOut = false;
  while (fds[0] >= 0 || fds[1] >= 0) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) {
      timedOut = true;
      break;
    }
    pollfd pfds[2] = {{fds[0], POLLIN, 0}, {fds[1], POLLIN, 0}};
    if (::poll(pfds, 2, static_cast<int>(left.count())) < 0) {
      continue;
    }
    for (int k = 0; k < 2; ++k) {
      // A hang-up can come with data still unread, so reading goes on until read returns 0 or, on
      // a pty whose other side has closed, an error.
      if (fds[k] >= 0 && (pfds[k].revents & (POLLIN | POLLHUP | POLLERR)) != 0) {
        char buffer[4096];
        const ssize_t n = ::read(fds[k], buffer, sizeof buffer);
        if (n > 0) {
          sinks[k]->append(buffer, static_cast<std::size_t>(n));
        } else {
          ::close(fds[k]);
          fds[k] = -1;
        }
      }
    }
  }
  if (timedOut) {
    ::kill(pid, SIGKILL);
  }
  for (const int fd : fds) {
    if (fd >= 0) {
      ::close(fd);
    }
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  if (beside.joinable()) {
    beside.join();
  }
  // Death by a signal also gives -1, so a test that sees 130 knows the program caught the signal
  // and exited by itself.
  run.code = !timedOut && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return run;
}

// A final newline adds no empty entry, while empty lines in between are kept.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    lines.push_back(line);
  }
  return lines;
}

}  // namespace cli_test
