// What OpenPort tells about its last open: the reason, the device tried as the
// user names it, the baud, and the system's code and words.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>

#include "link/link.h"
#include "support/pty_peer.h"

namespace {

TEST(LinkOpenFailure, TellsWhyTheLastOpenFailedAndClearsOnSuccess) {
  test_support::PtyPeer pty(1);
  const std::string missing = ::testing::TempDir() + "tivlan-no-such-port";
  ::setenv("TIVLAN_COM2", missing.c_str(), 1);

  EXPECT_EQ(OpenPort(2, 57600), -1);
  OpenFailure failure = LastOpenFailure();
  EXPECT_EQ(failure.reason, PortFailure::NotFound);
  EXPECT_STREQ(failure.device, missing.c_str());
  EXPECT_EQ(failure.baud, 57600);
  EXPECT_EQ(failure.systemCode, ENOENT);
  EXPECT_STREQ(failure.systemText, std::strerror(ENOENT));

  EXPECT_EQ(OpenPort(1, 12345), -1) << "a baud the line does not have";
  failure = LastOpenFailure();
  EXPECT_EQ(failure.reason, PortFailure::SettingsRefused);
  EXPECT_STREQ(failure.device, pty.SlavePath().c_str());
  EXPECT_EQ(failure.baud, 12345);

  ::unsetenv("TIVLAN_COM5");  // and the pty keeps the device inventory empty
  EXPECT_EQ(OpenPort(5, 9600), -1) << "a COM that leads nowhere";
  failure = LastOpenFailure();
  EXPECT_EQ(failure.reason, PortFailure::NotFound);
  EXPECT_STREQ(failure.device, "COM5");
  EXPECT_EQ(failure.systemCode, 0);

  EXPECT_EQ(OpenPort(0, 9600), -1) << "no COM name";
  failure = LastOpenFailure();
  EXPECT_EQ(failure.reason, PortFailure::NotFound);
  EXPECT_STREQ(failure.device, "COM0");
  EXPECT_EQ(failure.systemCode, 0);

  ASSERT_GE(OpenPort(1, 19200), 0);
  failure = LastOpenFailure();
  EXPECT_EQ(failure.reason, PortFailure::None);
  EXPECT_STREQ(failure.device, pty.SlavePath().c_str());
  EXPECT_EQ(failure.baud, 19200);
  EXPECT_EQ(failure.systemCode, 0);
  EXPECT_NE(ClosePort(), 0);
}

}  // namespace
