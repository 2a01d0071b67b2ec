// Ports the window cannot have: held by another program, not permitted to the
// user, not there, not a terminal; and the printer going away and coming back.
// Each shows the message of its cause and changes nothing; a printer that
// comes back is connected to again.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "fault_window.h"
#include "support/c_strings.h"
#include "support/port_lock.h"
#include "support/reachable_copy.h"

extern char** environ;

namespace faults {
namespace {

const std::string kBusy = "Ошибка подключения. COM-порт занят другим приложнением!";
std::string NotFound(const std::string& device) {
  return "Ошибка подключения. COM-порт не найден: " + device;
}
std::string NotSerial(const std::string& device) {
  return "Ошибка подключения. " + device + " не является COM-портом";
}
std::string NoAccess(const std::string& device) {
  return "Ошибка подключения. Нет доступа к " + device + ". Пользователь должен входить в группу dialout.";
}

// Another program holding the port: flock(1) with its exclusive lock, kept
// for as long as its command (cat) reads from our pipe.
class FlockHolder {
 public:
  explicit FlockHolder(const std::string& path) {
    int in[2] = {-1, -1};
    if (::pipe2(in, O_CLOEXEC) != 0) {
      return;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, in[0], 0);
    std::string args[] = {"flock", "--exclusive", "--nonblock", path, "cat"};
    char* argv[] = {args[0].data(), args[1].data(), args[2].data(), args[3].data(), args[4].data(), nullptr};
    if (::posix_spawnp(&pid_, "flock", &actions, nullptr, argv, environ) != 0) {
      pid_ = -1;
    }
    posix_spawn_file_actions_destroy(&actions);
    ::close(in[0]);
    feed_ = in[1];
  }
  ~FlockHolder() { Release(); }
  FlockHolder(const FlockHolder&) = delete;
  FlockHolder& operator=(const FlockHolder&) = delete;

  bool Started() const { return pid_ > 0; }
  // Ends cat, and with it flock and its lock.
  void Release() {
    if (feed_ >= 0) {
      ::close(feed_);
      feed_ = -1;
    }
    if (pid_ > 0) {
      ::waitpid(pid_, nullptr, 0);
      pid_ = -1;
    }
  }

 private:
  pid_t pid_ = -1;
  int feed_ = -1;
};

bool WaitFor(const std::function<bool()>& condition, int timeoutMs) {
  const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
  while (!condition()) {
    if (Clock::now() >= deadline) {
      return false;
    }
    ::usleep(5000);
  }
  return true;
}

// Runs argv with extra environment entries, and this process's own as the
// copy's user needs them; returns its standard output, and its exit code in code.
std::string RunProgram(const std::vector<std::string>& args, const std::vector<std::string>& env,
                       const test_support::ReachableCopy& copy, int& code) {
  std::vector<std::string> args_copy = args;
  std::vector<char*> argv = test_support::CStrings(args_copy);
  std::vector<std::string> env_copy = env;
  for (char** e = environ; *e != nullptr; ++e) {
    env_copy.push_back(copy.Entry(*e));
  }
  std::vector<char*> envp = test_support::CStrings(env_copy);

  int out[2] = {-1, -1};
  code = -1;
  if (::pipe2(out, O_CLOEXEC) != 0) {
    return {};
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out[1], 1);
  pid_t pid = -1;
  const int rc = ::posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  ::close(out[1]);
  std::string text;
  if (rc == 0) {
    char buffer[512];
    ssize_t n = 0;
    while ((n = ::read(out[0], buffer, sizeof buffer)) > 0) {
      text.append(buffer, static_cast<std::size_t>(n));
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  ::close(out[0]);
  return text;
}

bool OnPath(const std::string& program) {
  std::istringstream dirs(std::getenv("PATH") != nullptr ? std::getenv("PATH") : "");
  std::string dir;
  while (std::getline(dirs, dir, ':')) {
    if (::access((dir + "/" + program).c_str(), X_OK) == 0) {
      return true;
    }
  }
  return false;
}

class Ports : public FaultWindow {
 protected:
  // Presses Button4 and checks the one message and the unchanged window.
  void ExpectRefused(const std::string& what, const std::string& message) {
    messages.clear();
    const double ms = TimedPress(*form->Button4);
    EXPECT_EQ(messages, std::vector<std::string>{message}) << what;
    EXPECT_EQ(Describe(State()), Describe(DisconnectedState(-1))) << what;
    EXPECT_EQ(Edits(), WindowLines()) << what;
    seen += (seen.empty() ? "" : "; ") + what + ": " +
            (messages.empty() ? "no message" : "\"" + messages[0] + "\"") + ", " + Describe(State());
    handlerMs = std::max(handlerMs, ms);
  }
  std::string seen;
  double handlerMs = 0;
};

TEST_F(Ports, APortHeldByAnotherProgramIsBusyAndNothingChanges) {
  StartStandIn({});
  ChoosePortAndBaud();
  {
    // The other program locks the device itself; the window opens it by its link.
    FlockHolder other(standIn->DevicePath());
    ASSERT_TRUE(other.Started());
    ASSERT_TRUE(WaitFor(
        [&] { return test_support::ProbePortLock(standIn->LinkPath()) == test_support::PortLock::Held; },
        5000));
    ExpectRefused("held by flock(1)", kBusy);
    EXPECT_TRUE(standIn->Frames().empty());
  }
  // Once the other program lets go, the same choice connects.
  messages.clear();
  Press(*form->Button4);
  EXPECT_TRUE(messages.empty());
  EXPECT_EQ(Describe(State()), Describe(ConnectedState()));
  seen += "; released: " + Describe(State());
  Report("2000", "port held by another program (flock), then released",
         "\"" + kBusy + "\", " + Describe(DisconnectedState(-1)) +
             ", nothing sent; released: " + Describe(ConnectedState()),
         seen + ", " + std::to_string(standIn->Frames().size()) + " frame(s)", "–", FormatMs(handlerMs));
}

// The probe runs the window's connect as the user nobody; the device is a pty
// that only root may open, and then, to show that the refusal was the
// permission's, one that everybody may open.
TEST_F(Ports, APortTheUserMayNotOpenSaysSoAndNothingChanges) {
  if (!OnPath("setpriv")) {
    GTEST_SKIP() << "setpriv (util-linux) is not installed: cannot run the window as another user";
  }
  if (::geteuid() != 0) {
    GTEST_SKIP() << "only root may run a program as the user nobody";
  }
  StartStandIn({});
  const std::string device = standIn->DevicePath();
  struct stat info {};
  ASSERT_EQ(::stat(device.c_str(), &info), 0);
  ASSERT_EQ(info.st_uid, 0U);
  const test_support::ReachableCopy probe(TIVLAN_CONNECT_PROBE);
  ASSERT_TRUE(probe.Made()) << "the probe could not be copied where nobody may run it";
  const std::vector<std::string> asNobody = {"setpriv", "--reuid=nobody", "--regid=nogroup", "--clear-groups",
                                             probe.Program()};
  std::vector<std::string> env = {"TIVLAN_COM1=" + device, "QT_QPA_PLATFORM=offscreen",
                                  "XDG_RUNTIME_DIR=/tmp/runtime-nobody-faults"};
  for (int n = 2; n <= 8; ++n) {
    env.push_back("TIVLAN_COM" + std::to_string(n) + "=" + dir + "/no-such-port-" + std::to_string(n));
  }

  ASSERT_EQ(::chmod(device.c_str(), 0600), 0);
  int code = -1;
  const auto start = Clock::now();
  const std::string denied = RunProgram(asNobody, env, probe, code);
  const double deniedMs = Ms(Clock::now() - start);
  EXPECT_EQ(code, 0);
  EXPECT_EQ(denied, "uid: 65534\nmessage: " + NoAccess(device) +
                        "\nlamp: red\nbutton4: Подключить\nporthandle: -1\n");
  EXPECT_TRUE(standIn->Frames().empty());

  ASSERT_EQ(::chmod(device.c_str(), 0666), 0);
  const std::string allowed = RunProgram(asNobody, env, probe, code);
  EXPECT_EQ(code, 0);
  EXPECT_NE(allowed.find("uid: 65534\nlamp: green\nbutton4: Отключить\n"), std::string::npos) << allowed;
  EXPECT_EQ(FrameTexts(standIn->Frames()), std::vector<std::string>{"74 W"});

  const auto oneLine = [](std::string text) {
    for (char& c : text) {
      c = c == '\n' ? ' ' : c;
    }
    return text;
  };
  Report("2010", "port the user may not open (nobody, pty 0600 root), then 0666",
         "\"" + NoAccess(device) + "\", lamp red, PortHandle -1, nothing sent; 0666: lamp green, 1 frame",
         oneLine(denied) + "; 0666: " + oneLine(allowed), "–", FormatMs(deniedMs) + " (whole probe)");
}

TEST_F(Ports, AMissingDeviceAndOneThatIsNoTerminalAreSaidSo) {
  ChoosePortAndBaud();
  const std::string file = dir + "/plain-file";
  std::ofstream(file) << "not a serial port\n";
  const std::string folder = dir + "/a-directory";
  std::filesystem::create_directory(folder);
  struct Case {
    const char* what;
    std::string path;
    std::string message;
  };
  const Case cases[] = {
      {"device that does not exist", dir + "/COM1", NotFound(dir + "/COM1")},
      {"plain file", file, NotSerial(file)},
      {"directory", folder, NotSerial(folder)},
  };
  std::string expected;
  for (const Case& c : cases) {
    ::setenv("TIVLAN_COM1", c.path.c_str(), 1);
    ExpectRefused(c.what, c.message);
    expected += (expected.empty() ? "" : "; ") + std::string(c.what) + ": \"" + c.message + "\", " +
                Describe(DisconnectedState(-1));
  }
  Report("2020", "device that does not exist; a plain file; a directory", expected, seen, "–",
         FormatMs(handlerMs));
}

TEST_F(Ports, TheStandInStoppedAndStartedAgainBetweenTwoConnects) {
  StartStandIn({});
  ChoosePortAndBaud();
  Press(*form->Button4);
  ASSERT_EQ(Describe(State()), Describe(ConnectedState())) << messages.size();
  Press(*form->Button4);  // disconnect
  ASSERT_EQ(Describe(State()), Describe(DisconnectedState()));
  ASSERT_EQ(standIn->Stop(), 0) << standIn->Log();

  ExpectRefused("stand-in stopped", NotFound(standIn->LinkPath()));  // its device and the link to it are gone

  StartStandIn({});  // a new pty behind the same link path
  messages.clear();
  const double ms = TimedPress(*form->Button4);
  EXPECT_TRUE(messages.empty());
  EXPECT_EQ(Describe(State()), Describe(ConnectedState()));
  EXPECT_EQ(FrameTexts(standIn->Frames()), (std::vector<std::string>{"74 W", "74 W"}));
  seen += "; started again: " + Describe(State());
  Report("2030", "stand-in stopped and started again between two connects",
         "stopped: \"" + NotFound(standIn->LinkPath()) + "\"; started again: " + Describe(ConnectedState()) +
             ", 2 frames in all",
         seen + ", " + std::to_string(standIn->Frames().size()) + " frames in all", FormatMs(ExchangeMs(1)),
         FormatMs(ms));
}

// The printer goes away under a connected window and comes back: the
// operator disconnects (closing a line that has hung up) and connects again.
TEST_F(Ports, TheStandInRestartedWhileConnectedIsConnectedToAgain) {
  StartStandIn({});
  ChoosePortAndBaud();
  Press(*form->Button4);
  ASSERT_EQ(Describe(State()), Describe(ConnectedState()));
  ASSERT_EQ(standIn->Stop(), 0) << standIn->Log();

  const double disconnectMs = TimedPress(*form->Button4);
  EXPECT_TRUE(messages.empty());
  EXPECT_EQ(Describe(State()), Describe(DisconnectedState()));
  seen = "disconnect: " + std::string(messages.empty() ? "no message" : "\"" + messages[0] + "\"") + ", " +
         Describe(State());

  StartStandIn({});
  messages.clear();
  Press(*form->Button4);
  EXPECT_TRUE(messages.empty());
  EXPECT_EQ(Describe(State()), Describe(ConnectedState()));
  EXPECT_EQ(FrameTexts(standIn->Frames()), (std::vector<std::string>{"74 W", "74 W"}));
  seen += "; started again: " + Describe(State());
  Report("2035", "stand-in stopped while connected, disconnect, started again, connect",
         "disconnect: no message, " + Describe(DisconnectedState()) +
             "; started again: " + Describe(ConnectedState()),
         seen, "–", FormatMs(disconnectMs) + " (disconnect)");
}

// The printer's line hangs up under a connected window: the next write's
// status check times out at once; the window disconnects, as after any error
// while writing, and nothing has been written.
TEST_F(Ports, TheStandInGoneWhileConnectedStopsTheWriteAsTheLineLost) {
  StartStandIn({});
  ChoosePortAndBaud();
  Press(*form->Button4);
  ASSERT_EQ(Describe(State()), Describe(ConnectedState()));
  ASSERT_EQ(standIn->Stop(), 0);

  const double ms = TimedPress(*form->Button2);

  // The stand-in's end hangs the line up: that is said at once, not waited out as silence.
  const std::vector<std::string> expected = {"Связь с принтером потеряна: COM-порт закрыт или отключён.",
                                             "Ничего не записано.\nПроверьте кабель и адаптер COM-порта, "
                                             "затем нажмите «Подключить»."};
  EXPECT_EQ(messages, expected);
  EXPECT_EQ(Describe(State()), Describe(DisconnectedState()));
  EXPECT_EQ(Edits(), WindowLines());
  EXPECT_EQ(FrameTexts(standIn->Frames()), std::vector<std::string>{"74 W"});
  std::string shown;
  for (const std::string& message : messages) {
    shown += (shown.empty() ? "\"" : " → \"") + message + "\"";
  }
  Report("2040", "stand-in stopped while connected, then write",
         "\"Связь с принтером потеряна: COM-порт закрыт или отключён.\" → \"Ничего не записано.\nПроверьте "
         "кабель и адаптер COM-порта, затем нажмите «Подключить».\"; " +
             Describe(DisconnectedState()) + "; edits kept; nothing received after the connect",
         (shown.empty() ? std::string("no message") : shown) + "; " + Describe(State()) + "; edits " +
             (Edits() == WindowLines() ? "kept" : "differ") + "; " +
             std::to_string(standIn->Frames().size()) + " frame(s) in all",
         "–", FormatMs(ms));
}

}  // namespace
}  // namespace faults
