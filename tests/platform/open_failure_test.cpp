// Why a port does not open: every reason from a real device or a fake that
// fails the same way (a missing path, a plain file, a folder, a pty another
// process holds, a pty this user may not open, a baud the line does not take).
// Only pseudo-terminals and temporary files are opened.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <grp.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/comm.h"
#include "support/pty_peer.h"

namespace {

using comm::OpenReason;

// The uid and gid that own nothing: the test's unprivileged user.
constexpr uid_t kNobody = 65534;

// Runs OpenDevice(path) in a child process, as nobody when asked (and
// when this process may change its user), and hands back its error record.
comm::OpenError OpenInChild(const std::string& path, bool unprivileged) {
  int channel[2];
  if (::pipe(channel) != 0) {
    ADD_FAILURE() << "pipe";
    return {};
  }
  const pid_t child = ::fork();
  if (child == 0) {
    ::close(channel[0]);
    if (unprivileged && ::geteuid() == 0) {
      if (::setgroups(0, nullptr) != 0 || ::setgid(kNobody) != 0 || ::setuid(kNobody) != 0) {
        ::_exit(2);
      }
    }
    comm::OpenError error;
    const comm::Handle port = comm::OpenDevice(path.c_str(), &error);
    if (port != comm::InvalidHandle) {
      (void)comm::CloseDevice(port);
    }
    const bool sent = ::write(channel[1], &error, sizeof error) == static_cast<ssize_t>(sizeof error);
    ::_exit(sent ? 0 : 3);
  }
  ::close(channel[1]);
  comm::OpenError error;
  const ssize_t got = ::read(channel[0], &error, sizeof error);
  ::close(channel[0]);
  int status = 0;
  ::waitpid(child, &status, 0);
  EXPECT_EQ(got, static_cast<ssize_t>(sizeof error)) << "the child could not report";
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "child status " << status;
  return error;
}

// How another process holds a port: the lock serial programs take, or the
// terminal's exclusive-use flag, which root may pass.
enum class Hold { Flock, Exclusive };

// Holds a pty from another process until destroyed; asked, it says whether
// its exclusive-use flag still holds.
class HeldByAnotherProcess {
 public:
  HeldByAnotherProcess(const std::string& path, Hold how) {
    int ready[2];
    if (::pipe(ready) != 0 || ::pipe(ask_) != 0) {
      return;
    }
    child_ = ::fork();
    if (child_ == 0) {
      ::close(ready[0]);
      ::close(ask_[1]);
      const int fd = ::open(path.c_str(), O_RDWR | O_NOCTTY);
      const bool held =
          fd >= 0 && (how == Hold::Flock ? ::flock(fd, LOCK_EX | LOCK_NB) == 0 : ::ioctl(fd, TIOCEXCL) == 0);
      char answer = held ? 'y' : 'n';
      (void)::write(ready[1], &answer, 1);
      char question = 0;
      while (::read(ask_[0], &question, 1) == 1) {  // until the parent closes its end
        int exclusive = 0;
        answer = ::ioctl(fd, TIOCGEXCL, &exclusive) == 0 && exclusive != 0 ? 'y' : 'n';
        (void)::write(ready[1], &answer, 1);
      }
      ::_exit(0);
    }
    ::close(ask_[0]);
    ask_[0] = -1;
    answers_ = ready[0];
    ::close(ready[1]);
    char held = 0;
    holding_ = ::read(answers_, &held, 1) == 1 && held == 'y';
  }
  ~HeldByAnotherProcess() {
    ::close(ask_[1]);
    ::close(answers_);
    if (child_ > 0) {
      ::waitpid(child_, nullptr, 0);
    }
  }
  HeldByAnotherProcess(const HeldByAnotherProcess&) = delete;
  HeldByAnotherProcess& operator=(const HeldByAnotherProcess&) = delete;
  bool Holding() const { return holding_; }
  // Whether the holder's terminal still has the exclusive-use flag, as it sees it.
  bool StillExclusive() const {
    char answer = 0;
    return ::write(ask_[1], "?", 1) == 1 && ::read(answers_, &answer, 1) == 1 && answer == 'y';
  }

 private:
  pid_t child_ = -1;
  int ask_[2] = {-1, -1};
  int answers_ = -1;
  bool holding_ = false;
};

std::string TempPath(const char* leaf) {
  return ::testing::TempDir() + "tivlan-open-failure-" + std::to_string(::getpid()) + "-" + leaf;
}

TEST(OpenFailure, EachWayAnOpenFailsHasItsReasonAndTheDeviceTried) {
  const std::string missing = TempPath("missing");
  const std::string file = TempPath("file");
  const std::string folder = TempPath("folder");
  const int fd = ::open(file.c_str(), O_CREAT | O_WRONLY | O_TRUNC, 0600);
  ASSERT_GE(fd, 0);
  ::close(fd);
  ASSERT_EQ(::mkdir(folder.c_str(), 0700), 0);

  struct Case {
    const char* what;
    std::string path;
    OpenReason reason;
    int code;
  };
  const Case cases[] = {
      {"a missing path", missing, OpenReason::NotFound, ENOENT},
      {"a plain file", file, OpenReason::NotSerial, ENOTTY},
      {"a folder", folder, OpenReason::NotSerial, EISDIR},
      {"a path through a plain file", file + "/port", OpenReason::NotFound, ENOTDIR},
  };
  for (const auto& c : cases) {
    comm::OpenError error;
    error.reason = OpenReason::Other;  // whatever was there before is replaced
    EXPECT_EQ(comm::OpenDevice(c.path.c_str(), &error), comm::InvalidHandle) << c.what;
    EXPECT_EQ(error.reason, c.reason) << c.what;
    EXPECT_EQ(error.systemCode, c.code) << c.what;
    EXPECT_STREQ(error.device, c.path.c_str()) << c.what;
    EXPECT_STREQ(error.systemText, std::strerror(c.code)) << c.what;
  }
  ::unlink(file.c_str());
  ::rmdir(folder.c_str());
}

TEST(OpenFailure, NoDeviceNamedIsNotFoundAndNothingIsOpened) {
  for (const char* path : {static_cast<const char*>(nullptr), ""}) {
    comm::OpenError error;
    error.reason = OpenReason::Other;
    EXPECT_EQ(comm::OpenDevice(path, &error), comm::InvalidHandle);
    EXPECT_EQ(error.reason, OpenReason::NotFound);
    EXPECT_EQ(error.systemCode, 0);
    EXPECT_STREQ(error.device, "");
    EXPECT_STREQ(error.systemText, "");
  }
}

TEST(OpenFailure, APtyLockedByAnotherProcessIsBusy) {
  test_support::PtyPeer pty(1);
  const HeldByAnotherProcess other(pty.SlavePath(), Hold::Flock);
  ASSERT_TRUE(other.Holding());
  comm::OpenError error;
  EXPECT_EQ(comm::OpenDevice(pty.SlavePath().c_str(), &error), comm::InvalidHandle);
  EXPECT_EQ(error.reason, OpenReason::Busy);
  EXPECT_EQ(error.systemCode, EWOULDBLOCK);
  EXPECT_STREQ(error.device, pty.SlavePath().c_str());
  EXPECT_STRNE(error.systemText, "");
}

// Root passes the exclusive-use flag when it opens; it must still leave the
// port alone, and the other program's flag must hold after the attempt.
TEST(OpenFailure, APtyAnotherProcessHoldsExclusivelyIsBusyForRootTooAndStaysHeld) {
  test_support::PtyPeer pty(1);
  const HeldByAnotherProcess other(pty.SlavePath(), Hold::Exclusive);
  ASSERT_TRUE(other.Holding());
  for (int attempt = 0; attempt < 2; ++attempt) {
    comm::OpenError error;
    EXPECT_EQ(comm::OpenDevice(pty.SlavePath().c_str(), &error), comm::InvalidHandle) << attempt;
    EXPECT_EQ(error.reason, OpenReason::Busy) << attempt;
    EXPECT_EQ(error.systemCode, EBUSY) << attempt;
    EXPECT_STREQ(error.device, pty.SlavePath().c_str()) << attempt;
    EXPECT_TRUE(other.StillExclusive()) << "our attempt cleared the other process's flag";
  }
  EXPECT_TRUE(pty.ReadAvailable().empty()) << "nothing reaches a port another program holds";
  if (::geteuid() == 0) {
    ASSERT_EQ(::chmod(pty.SlavePath().c_str(), 0666), 0);
    const comm::OpenError later = OpenInChild(pty.SlavePath(), true);
    EXPECT_EQ(later.reason, OpenReason::Busy) << "an unprivileged open is still refused";
    EXPECT_EQ(later.systemCode, EBUSY);
  }
}

TEST(OpenFailure, APtyThisUserMayNotOpenIsPermissionDeniedAndAnExclusiveOneBusy) {
  test_support::PtyPeer pty(1);
  // As root the modes do not apply: the child drops to nobody. Otherwise the
  // pty is this user's own, and mode 000 shuts even its owner out.
  if (::geteuid() != 0) {
    ASSERT_EQ(::chmod(pty.SlavePath().c_str(), 0), 0);
  }
  const comm::OpenError denied = OpenInChild(pty.SlavePath(), true);
  EXPECT_EQ(denied.reason, OpenReason::PermissionDenied);
  EXPECT_EQ(denied.systemCode, EACCES);
  EXPECT_STREQ(denied.device, pty.SlavePath().c_str());

  // Open to everyone, but held exclusively (TIOCEXCL) by this process: an
  // unprivileged open is refused as busy.
  ASSERT_EQ(::chmod(pty.SlavePath().c_str(), 0666), 0);
  comm::OpenError mine;
  const comm::Handle held = comm::OpenDevice(pty.SlavePath().c_str(), &mine);
  ASSERT_NE(held, comm::InvalidHandle);
  EXPECT_EQ(mine.reason, OpenReason::None);
  EXPECT_STREQ(mine.device, pty.SlavePath().c_str()) << "the device tried is named on success too";
  const comm::OpenError busy = OpenInChild(pty.SlavePath(), true);
  EXPECT_EQ(busy.reason, OpenReason::Busy);
  EXPECT_EQ(busy.systemCode, EBUSY);
  EXPECT_TRUE(comm::CloseDevice(held));
  EXPECT_EQ(OpenInChild(pty.SlavePath(), true).reason, OpenReason::None)
      << "the flag this program set goes with its close";
}

TEST(OpenFailure, ABaudTheLineDoesNotHaveIsSettingsRefused) {
  test_support::PtyPeer pty(1);
  const comm::Handle port = comm::OpenDevice(pty.SlavePath().c_str());
  ASSERT_NE(port, comm::InvalidHandle);
  for (const int32_t baud : {12345, 0, -9600}) {
    comm::OpenError error;
    EXPECT_FALSE(comm::SetLine8N1(port, baud, &error)) << baud;
    EXPECT_EQ(error.reason, OpenReason::SettingsRefused) << baud;
  }
  comm::OpenError error;
  EXPECT_TRUE(comm::SetLine8N1(port, 19200, &error));
  EXPECT_EQ(error.reason, OpenReason::None);
  EXPECT_TRUE(comm::CloseDevice(port));
  EXPECT_FALSE(comm::SetLine8N1(port, 19200, &error)) << "a closed port";
}

TEST(OpenFailure, ErrnoMapsOntoTheReasons) {
  struct Case {
    int code;
    OpenReason reason;
  };
  const Case cases[] = {
      {ENOENT, OpenReason::NotFound},
      {ENODEV, OpenReason::NotFound},
      {ENXIO, OpenReason::NotFound},
      {EACCES, OpenReason::PermissionDenied},
      {EPERM, OpenReason::PermissionDenied},
      {EBUSY, OpenReason::Busy},
      {EWOULDBLOCK, OpenReason::Busy},
      {ENOTTY, OpenReason::NotSerial},
      {EISDIR, OpenReason::NotSerial},
      {EINVAL, OpenReason::SettingsRefused},
      {EIO, OpenReason::IoError},
      {EMFILE, OpenReason::Other},
      {0, OpenReason::Other},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(comm::ReasonOf(c.code), c.reason) << std::strerror(c.code);
  }
  comm::OpenError error;
  comm::RecordFailure(error, OpenReason::IoError, EIO);
  EXPECT_STREQ(error.systemText, std::strerror(EIO));
  comm::RecordFailure(error, OpenReason::SettingsRefused, 0);
  EXPECT_STREQ(error.systemText, "") << "no system code, no system text";
}

}  // namespace
