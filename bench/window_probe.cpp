/*
 * Starts a program under the X server and times it up to its first paint. One X connection, opened
 * on first use and shared by all runs, watches the root window; HandleEvents puts a damage object
 * on each new top-level window and stops at the first damage on a mapped one. MeasureStartup
 * empties the event queue, spawns the child, alternates between handling events and checking for
 * an early exit or the time limit, then ends the child and collects its resource usage. Runs must
 * follow one another, since they share the connection and its queue.
 */
#include "bench/window_probe.h"

#include <X11/Xlib.h>
#include <X11/extensions/Xdamage.h>

#include <poll.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fcntl.h>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <ctime>
#include <vector>

extern char** environ;

namespace bench {
namespace {

constexpr double kGiveUpMs = 20000;
constexpr int kPollStepMs = 5;
constexpr int kComPorts = 8;

// Milliseconds on a clock that setting the system time does not move: 2 s and 500,000,000 ns give
// 2500.
double NowMs() {
  timespec now{};
  ::clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

// Windows vanish under our damage objects when the program ends: those errors are expected.
int IgnoreXError(Display*, XErrorEvent*) {
  return 0;
}

struct XConnection {
  Display* display = nullptr;
  // The first event number the server assigned to the extension; a damage event is recognised by
  // this plus XDamageNotify.
  int damageEvents = 0;
  std::string unavailable;

  XConnection() {
    display = XOpenDisplay(nullptr);
    if (display == nullptr) {
      unavailable = "no X display (DISPLAY unset or not reachable)";
      return;
    }
    int damageErrors = 0;
    if (!XDamageQueryExtension(display, &damageEvents, &damageErrors)) {
      unavailable = "the X server has no DAMAGE extension";
      return;
    }
    // The handler holds for the whole process. Xlib's default one would end the benchmark on the
    // first request for a vanished window.
    XSetErrorHandler(IgnoreXError);
    // Told of every top-level window that is created or mapped.
    XSelectInput(display, DefaultRootWindow(display), SubstructureNotifyMask);
    // Waits until the server has taken the selection, so that no window of a child started
    // afterwards is missed.
    XSync(display, False);
  }
  ~XConnection() {
    if (display != nullptr) {
      XCloseDisplay(display);
    }
  }
};

XConnection& Connection() {
  static XConnection connection;
  return connection;
}

// The child's environment: ours, drawn on the X server, every COM port pointing nowhere.
std::vector<std::string> ChildEnvironment() {
  std::vector<std::string> env;
  for (char** e = environ; *e != nullptr; ++e) {
    const std::string entry = *e;
    // Inherited settings are dropped, not just followed by ours: with two entries of one name,
    // which of them the child sees would be left to chance.
    if (entry.rfind("QT_QPA_PLATFORM=", 0) != 0 && entry.rfind("TIVLAN_COM", 0) != 0) {
      env.push_back(entry);
    }
  }
  env.emplace_back("QT_QPA_PLATFORM=xcb");
  for (int n = 1; n <= kComPorts; ++n) {
    env.push_back("TIVLAN_COM" + std::to_string(n) + "=/nonexistent/tivlan-bench-COM" + std::to_string(n));
  }
  return env;
}

struct Tracked {
  Window window;
  bool mapped;
};

// The pointer holds only until the next push_back, which may move the elements.
Tracked* Find(std::vector<Tracked>& windows, Window w) {
  for (Tracked& t : windows) {
    if (t.window == w) {
      return &t;
    }
  }
  return nullptr;
}

// Handles the events queued so far; true once the first paint is seen.
bool HandleEvents(XConnection& x, std::vector<Tracked>& windows, double start, StartupSample& sample) {
  Display* d = x.display;
  while (XPending(d) > 0) {
    XEvent event;
    XNextEvent(d, &event);
    // The moment the event is taken from the queue, so the caller's loop must come back here
    // often.
    const double at = NowMs() - start;
    if (event.type == CreateNotify && event.xcreatewindow.parent == DefaultRootWindow(d)) {
      XDamageCreate(d, event.xcreatewindow.window, XDamageReportNonEmpty);
      windows.push_back({event.xcreatewindow.window, false});
      // Sent at once: a paint that comes before the damage object exists would not be reported.
      XFlush(d);
    } else if (event.type == MapNotify) {
      Tracked* t = Find(windows, event.xmap.window);
      if (t != nullptr && !t->mapped) {
        t->mapped = true;
        // Zero stands for not yet mapped, so later windows leave the first one's time alone.
        if (sample.mappedMs == 0) {
          sample.mappedMs = at;
        }
      }
    } else if (event.type == x.damageEvents + XDamageNotify) {
      const auto& damage = reinterpret_cast<const XDamageNotifyEvent&>(event);
      Tracked* t = Find(windows, damage.drawable);
      // With XDamageReportNonEmpty the next report comes only after the damage has been emptied.
      // Without this, a window damaged before it was mapped would never report its real first
      // paint.
      XDamageSubtract(d, damage.damage, None, None);
      if (t != nullptr && t->mapped) {
        sample.paintedMs = at;
        Window root = 0;
        int left = 0;
        int top = 0;
        unsigned width = 0;
        unsigned height = 0;
        unsigned border = 0;
        unsigned depth = 0;
        // The window may already be gone; the size then stays 0 by 0, while the paint time still
        // counts.
        if (XGetGeometry(d, t->window, &root, &left, &top, &width, &height, &border, &depth)) {
          sample.width = static_cast<int>(width);
          sample.height = static_cast<int>(height);
        }
        return true;
      }
    }
  }
  return false;
}

}  // namespace

std::string ProbeUnavailableReason() {
  return Connection().unavailable;
}

StartupSample MeasureStartup(const std::vector<std::string>& command, int settleMs) {
  StartupSample sample;
  XConnection& x = Connection();
  if (!x.unavailable.empty()) {
    sample.error = x.unavailable;
    return sample;
  }
  // Whatever an earlier run left queued is not this run's.
  XSync(x.display, False);
  while (XPending(x.display) > 0) {
    XEvent stale;
    XNextEvent(x.display, &stale);
  }

  std::vector<std::string> env = ChildEnvironment();
  // These pointers, like those in argv, lead into the strings of env and args, which must stay
  // unchanged until the spawn.
  std::vector<char*> envp;
  for (std::string& e : env) {
    envp.push_back(e.data());
  }
  envp.push_back(nullptr);
  if (command.empty()) {
    sample.error = "no program to start";
    return sample;
  }
  const std::string& program = command.front();
  std::vector<std::string> args = command;
  std::vector<char*> argv;
  for (std::string& a : args) {
    argv.push_back(a.data());
  }
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);

  // Taken after the environment and arguments are built, so that only the launch itself is timed.
  const double start = NowMs();
  pid_t pid = -1;
  const int spawned = ::posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) {
    sample.error = "could not start " + program + ": " + std::strerror(spawned);
    return sample;
  }

  std::vector<Tracked> windows;
  bool painted = false;
  bool exited = false;
  while (!painted) {
    // Events come before the exit check, so a paint already queued counts even if the program has
    // just ended.
    painted = HandleEvents(x, windows, start, sample);
    if (painted) {
      break;
    }
    int status = 0;
    // This call reaps the child. The flag exited then keeps the code below from signalling or
    // awaiting a pid that is no longer ours; the usage figures stay zero.
    if (::waitpid(pid, &status, WNOHANG) == pid) {
      exited = true;
      sample.error = program + " ended before painting a window";
      break;
    }
    if (NowMs() - start > kGiveUpMs) {
      sample.error = program + " painted no window within 20 s";
      break;
    }
    // HandleEvents has emptied Xlib's queue, so sleeping on the socket is sound: an event wakes it
    // early, and otherwise the exit check runs again after 5 ms.
    pollfd entry{ConnectionNumber(x.display), POLLIN, 0};
    (void)::poll(&entry, 1, kPollStepMs);
  }

  if (painted) {
    ::usleep(static_cast<useconds_t>(settleMs) * 1000);
  }
  rusage usage{};
  int status = 0;
  if (!exited) {
    ::kill(pid, SIGTERM);
    // A program that does not end on SIGTERM within a while is killed.
    constexpr int kEndWaitMs = 3000;
    bool ended = false;
    // At most 600 tries of 5 ms. wait4 gives the usage of this child alone, where a total over all
    // children would mix the runs.
    for (int waited = 0; waited < kEndWaitMs && !ended; waited += kPollStepMs) {
      ended = ::wait4(pid, &status, WNOHANG, &usage) == pid;
      if (!ended) {
        ::usleep(kPollStepMs * 1000);
      }
    }
    if (!ended) {
      ::kill(pid, SIGKILL);
      while (::wait4(pid, &status, 0, &usage) < 0 && errno == EINTR) {
      }
    }
  }
  sample.maxRssKiB = usage.ru_maxrss;
  // Seconds and microseconds both become milliseconds: 180,000 µs of user and 40,000 µs of system
  // time give 220.
  sample.cpuMs = (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e3 +
                 (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e3;
  sample.ok = painted;
  // Let the server's notes of the vanished windows arrive before the next run starts.
  XSync(x.display, False);
  return sample;
}

}  // namespace bench
