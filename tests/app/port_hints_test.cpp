// The port list's tooltips: where each COM leads, for every kind of target,
// and what an unprivileged user is told of devices it may not open.

#include "app/PortHints.h"

#include <grp.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "support/pty_peer.h"

namespace {

port_map::Target Target(const char* device, bool present, bool accessible, const char* byId = "") {
  port_map::Target target{};
  std::strncpy(target.device, device, sizeof target.device - 1);
  std::strncpy(target.byId, byId, sizeof target.byId - 1);
  target.leads = *device != '\0';
  target.present = present;
  target.accessible = accessible;
  return target;
}

TEST(PortHints, EachKindOfTargetHasItsTooltip) {
  struct Case {
    int com;
    port_map::Target target;
    const char* hint;
  };
  const Case cases[] = {
      {1, Target("/dev/ttyUSB0", true, true), "COM1 → /dev/ttyUSB0"},
      {2, Target("/dev/ttyACM1", true, false), "COM2 → /dev/ttyACM1 (нет доступа)"},
      {3, Target("/dev/serial/by-id/usb-X", false, false), "COM3 → /dev/serial/by-id/usb-X (устройства нет)"},
      {8, Target("", false, false), "COM8 не ведёт ни к какому устройству"},
      {4, Target("\\\\.\\COM4", true, true), "COM4 → \\\\.\\COM4"},
      {5, Target("/dev/ttyUSB0", true, true, "/dev/serial/by-id/usb-FTDI_FT232R_A1-if00-port0"),
       "COM5 → /dev/ttyUSB0\n/dev/serial/by-id/usb-FTDI_FT232R_A1-if00-port0"},
      {6, Target("/dev/ttyUSB1", true, false, "/dev/serial/by-id/usb-X"),
       "COM6 → /dev/ttyUSB1 (нет доступа)\n/dev/serial/by-id/usb-X"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(port_hints::Hint(c.com, c.target), c.hint);
  }
}

// The uid and gid that own nothing: the test's unprivileged user.
constexpr uid_t kNobody = 65534;

// The window's tooltips as nobody sees them, computed in a child process
// that drops to that user; one string, the tooltips each ended by a NUL.
std::string HintsAsNobody() {
  int channel[2];
  if (::pipe(channel) != 0) {
    return {};
  }
  const pid_t child = ::fork();
  if (child == 0) {
    ::close(channel[0]);
    if (::setgroups(0, nullptr) != 0 || ::setgid(kNobody) != 0 || ::setuid(kNobody) != 0) {
      ::_exit(2);
    }
    std::string all;
    for (const std::string& hint : port_hints::Hints(8)) {
      all += hint;
      all += '\0';
    }
    const bool sent = ::write(channel[1], all.data(), all.size()) == static_cast<ssize_t>(all.size());
    ::_exit(sent ? 0 : 3);
  }
  ::close(channel[1]);
  std::string all;
  char buffer[512];
  for (ssize_t n = 0; (n = ::read(channel[0], buffer, sizeof buffer)) > 0;) {
    all.append(buffer, static_cast<std::size_t>(n));
  }
  ::close(channel[0]);
  int status = 0;
  ::waitpid(child, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "child status " << status;
  return all;
}

// A device node that another user may read but not write (0644, root's) is
// one that user cannot open: the tooltip says so, as for one it may not read.
TEST(PortHints, AnUnprivilegedUserIsToldOfEachDeviceItMayNotOpen) {
  if (::geteuid() != 0) {
    GTEST_SKIP() << "needs root, to look as nobody at devices root owns";
  }
  struct Case {
    mode_t mode;
    const char* suffix;
  };
  const Case cases[] = {
      {0644, " (нет доступа)"},  // readable, not writable
      {0622, " (нет доступа)"},  // writable, not readable
      {0600, " (нет доступа)"},
      {0666, ""},
  };
  std::vector<std::unique_ptr<test_support::PtyPeer>> ptys;
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    ptys.push_back(std::make_unique<test_support::PtyPeer>(static_cast<int>(i) + 1));
    ASSERT_EQ(::chown(ptys.back()->SlavePath().c_str(), 0, 0), 0);
    ASSERT_EQ(::chmod(ptys.back()->SlavePath().c_str(), cases[i].mode), 0);
  }
  for (int n = static_cast<int>(std::size(cases)) + 1; n <= 8; ++n) {
    ::unsetenv(("TIVLAN_COM" + std::to_string(n)).c_str());
  }
  const std::string all = HintsAsNobody();
  std::vector<std::string> hints;
  for (std::size_t at = 0; at < all.size();) {
    const std::size_t end = all.find('\0', at);
    hints.push_back(all.substr(at, end - at));
    at = end + 1;
  }
  ASSERT_EQ(hints.size(), 8U);
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    EXPECT_EQ(hints[i], "COM" + std::to_string(i + 1) + " → " + ptys[i]->SlavePath() + cases[i].suffix)
        << std::oct << cases[i].mode;
  }
}

}  // namespace
