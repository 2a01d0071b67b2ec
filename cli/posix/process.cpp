// Children on POSIX: fork and exec of /proc/self/exe, three pipes each, one
// poll loop over every child's output.

#include "cli/process.h"

#include "cli/interrupt.h"
#include "cli/port_account.h"
#include "i18n/catalogue.h"
#include "i18n/format.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>

namespace cli::process {
namespace {

constexpr const char* kSelf = "/proc/self/exe";
constexpr const char* kProgramName = "tivlan-cli";
constexpr int kNotStarted = 127;  // a child that could not become this program
constexpr int kChannelFd = 3;     // a child's account channel, as kChannelVariable names it

struct Stream {
  int fd = -1;
  std::string pending;  // bytes after the last newline
};

struct Running {
  pid_t pid = -1;
  Stream out;
  Stream err;
  int account = -1;  // its account channel
};

void CloseFd(int& fd) {
  if (fd >= 0) {
    ::close(fd);
    fd = -1;
  }
}

// Writes all of data; a child that has gone away just gets less.
void WriteAll(int fd, const std::string& data) {
  std::size_t done = 0;
  while (done < data.size()) {
    const ssize_t n = ::write(fd, data.data() + done, data.size() - done);
    if (n < 0 && errno == EINTR) {
      continue;
    }
    if (n <= 0) {
      return;
    }
    done += static_cast<std::size_t>(n);
  }
}

bool Start(const Child& child, Running& running, std::string& why) {
  int in[2] = {-1, -1};
  int out[2] = {-1, -1};
  int err[2] = {-1, -1};
  int account[2] = {-1, -1};
  if (::pipe2(in, O_CLOEXEC) != 0 || ::pipe2(out, O_CLOEXEC) != 0 || ::pipe2(err, O_CLOEXEC) != 0 ||
      ::pipe2(account, O_CLOEXEC) != 0) {
    why = std::strerror(errno);
    for (int* fds : {in, out, err, account}) {
      CloseFd(fds[0]);
      CloseFd(fds[1]);
    }
    return false;
  }
  std::vector<char*> argv;
  std::string name = kProgramName;
  std::vector<std::string> args = child.args;
  argv.push_back(name.data());
  for (std::string& arg : args) {
    argv.push_back(arg.data());
  }
  argv.push_back(nullptr);

  const pid_t parent = ::getpid();
  const pid_t pid = ::fork();
  if (pid == 0) {
    // A port's process never outlives the run: it is killed the moment this
    // process ends, however it ends. A parent that ended between the fork and
    // the prctl is seen as a changed parent.
    if (::prctl(PR_SET_PDEATHSIG, SIGKILL) != 0 || ::getppid() != parent) {
      _exit(kNotStarted);
    }
    ::dup2(in[0], STDIN_FILENO);
    ::dup2(out[1], STDOUT_FILENO);
    ::dup2(err[1], STDERR_FILENO);
    if (account[1] == kChannelFd) {
      (void)::fcntl(kChannelFd, F_SETFD, 0);  // dup2 onto itself would keep close-on-exec
    } else {
      ::dup2(account[1], kChannelFd);
    }
    ::execv(kSelf, argv.data());
    _exit(kNotStarted);
  }
  const int forkError = errno;
  CloseFd(in[0]);
  CloseFd(out[1]);
  CloseFd(err[1]);
  CloseFd(account[1]);
  if (pid < 0) {
    why = std::strerror(forkError);
    CloseFd(in[1]);
    CloseFd(out[0]);
    CloseFd(err[0]);
    CloseFd(account[0]);
    return false;
  }
  running.pid = pid;
  running.out.fd = out[0];
  running.err.fd = err[0];
  running.account = account[0];
  WriteAll(in[1], child.input);  // a header file is far smaller than a pipe's buffer
  CloseFd(in[1]);
  return true;
}

// Reads what is there; passes on every whole line; at the end of the stream
// passes on the rest and closes it.
void Drain(Stream& stream, std::size_t index, bool fromError, Listener& listener) {
  char buffer[4096];
  const ssize_t n = ::read(stream.fd, buffer, sizeof buffer);
  if (n < 0 && errno == EINTR) {
    return;
  }
  if (n > 0) {
    stream.pending.append(buffer, static_cast<std::size_t>(n));
    std::size_t start = 0;
    for (std::size_t end = stream.pending.find('\n'); end != std::string::npos;
         end = stream.pending.find('\n', start)) {
      listener.OnLine(index, fromError, std::string_view(stream.pending).substr(start, end - start));
      start = end + 1;
    }
    stream.pending.erase(0, start);
    return;
  }
  if (!stream.pending.empty()) {
    listener.OnLine(index, fromError, stream.pending);
    stream.pending.clear();
  }
  CloseFd(stream.fd);
}

// Every stream of every child still open, with who owns it.
enum class Source { Out, Err, Account };

struct PollSet {
  std::vector<pollfd> fds;
  std::vector<std::pair<std::size_t, Source>> owners;
};

PollSet OpenStreams(const std::vector<Running>& running) {
  PollSet set;
  for (std::size_t i = 0; i < running.size(); ++i) {
    for (const Source source : {Source::Out, Source::Err, Source::Account}) {
      const int fd = source == Source::Out   ? running[i].out.fd
                     : source == Source::Err ? running[i].err.fd
                                             : running[i].account;
      if (fd >= 0) {
        set.fds.push_back({fd, POLLIN, 0});
        set.owners.emplace_back(i, source);
      }
    }
  }
  return set;
}

// A stop signal for this process is one for every port's: each child gets the
// same signal and stops before its next exchange. A child that the terminal
// signalled with the whole group just notes it twice.
void ForwardSignal(const std::vector<Running>& running, int sig) {
  for (const Running& r : running) {
    if (r.pid > 0) {
      (void)::kill(r.pid, sig);
    }
  }
}

// Reads what the account channel holds; closes it at its end.
void DrainAccount(int& fd, std::size_t index, Listener& listener) {
  char buffer[512];
  const ssize_t n = ::read(fd, buffer, sizeof buffer);
  if (n < 0 && errno == EINTR) {
    return;
  }
  if (n > 0) {
    listener.OnAccount(index, std::string_view(buffer, static_cast<std::size_t>(n)));
    return;
  }
  CloseFd(fd);
}

// Waits for a child whose streams have all ended and tells the listener how it ended.
void Reap(Running& r, std::size_t index, Listener& listener) {
  CloseFd(r.out.fd);
  CloseFd(r.err.fd);
  CloseFd(r.account);
  int status = 0;
  while (::waitpid(r.pid, &status, 0) < 0 && errno == EINTR) {
  }
  r.pid = -1;
  Ending ending;
  if (WIFEXITED(status) && WEXITSTATUS(status) != kNotStarted) {
    ending.how = Ending::How::Exited;
    ending.value = WEXITSTATUS(status);
  } else if (WIFSIGNALED(status)) {
    ending.how = Ending::How::Signalled;
    ending.value = WTERMSIG(status);
  } else {
    ending.why = i18n::Format(i18n::Tr("не удалось запустить {1}"), {kSelf});
  }
  listener.OnExit(index, ending);
}

// Passes on what each ready stream holds, then reaps every child whose output has ended,
// so that each port counts as finished as soon as it is.
void Service(std::vector<Running>& running, const PollSet& set, Listener& listener) {
  for (std::size_t k = 0; k < set.fds.size(); ++k) {
    if ((set.fds[k].revents & (POLLIN | POLLHUP | POLLERR)) != 0) {
      const auto [index, source] = set.owners[k];
      Running& r = running[index];
      if (source == Source::Account) {
        DrainAccount(r.account, index, listener);
      } else {
        Drain(source == Source::Err ? r.err : r.out, index, source == Source::Err, listener);
      }
    }
  }
  for (std::size_t i = 0; i < running.size(); ++i) {
    if (running[i].pid > 0 && running[i].out.fd < 0 && running[i].err.fd < 0 && running[i].account < 0) {
      Reap(running[i], i, listener);
    }
  }
}

// How long one wait for output lasts: a signal that lands just before it is seen this late at most.
constexpr int kPollMs = 100;

}  // namespace

void RunAll(const std::vector<Child>& children, Listener& listener) {
  // A child that has ended before its input is written must not end this process.
  (void)std::signal(SIGPIPE, SIG_IGN);
  // Every child finds its account channel at the same descriptor.
  (void)::setenv(port_account::kChannelVariable, std::to_string(kChannelFd).c_str(), 1);
  std::vector<Running> running(children.size());
  for (std::size_t i = 0; i < children.size(); ++i) {
    std::string why;
    if (!Start(children[i], running[i], why)) {
      listener.OnExit(i, {Ending::How::NotStarted, -1, i18n::Format(i18n::Tr(kStartFailed), {why})});
    }
  }
  bool forwarded = false;
  while (true) {
    if (interrupt::Requested() && !forwarded) {
      forwarded = true;
      ForwardSignal(running, interrupt::SignalNumber());
    }
    PollSet set = OpenStreams(running);
    if (set.fds.empty()) {
      break;
    }
    const int ready = ::poll(set.fds.data(), set.fds.size(), kPollMs);
    if (ready < 0 && errno != EINTR) {
      break;
    }
    if (ready > 0) {
      Service(running, set, listener);
    }
  }
  for (std::size_t i = 0; i < running.size(); ++i) {
    if (running[i].pid > 0) {
      Reap(running[i], i, listener);
    }
  }
}

}  // namespace cli::process
