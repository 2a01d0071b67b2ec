// The serial port layer on its own: names, reads, hang-ups. Names are only
// mapped here, never opened, so no real serial port is touched.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "platform/comm.h"
#include "support/no_real_ports.h"
#include "support/pty_peer.h"

namespace {

TEST(Comm, ComNamesMapToDevices) {
  test_support::KeepOffRealPorts();  // no inventory: only the variables lead anywhere
  ::setenv("TIVLAN_COM3", "/dev/ttyUSB0", 1);
  ::setenv("TIVLAN_COM1", "/dev/serial/by-id/usb-FTDI-if00-port0", 1);
  ::unsetenv("TIVLAN_COM8");
  ::setenv("TIVLAN_COM5", "", 1);
  struct Case {
    const char* name;
    const char* device;  // nullptr: not a COM name, or a COM that leads nowhere
  };
  // Only the path a name maps to is compared; DevicePathOf opens nothing.
  const Case cases[] = {
      {"\\\\.\\COM3", "/dev/ttyUSB0"},
      {"\\\\.\\COM8", nullptr},
      {"COM1", "/dev/serial/by-id/usb-FTDI-if00-port0"},
      {"\\\\.\\COM5", nullptr},
      {"\\\\.\\COM0", nullptr},
      {"\\\\.\\COM-1", nullptr},
      {"\\\\.\\COMx", nullptr},
      {"\\\\.\\LPT1", nullptr},
      {"", nullptr},
  };
  for (const auto& c : cases) {
    char device[256];
    const bool mapped = comm::DevicePathOf(c.name, device, sizeof device);
    if (c.device == nullptr) {
      EXPECT_FALSE(mapped) << c.name;
    } else {
      ASSERT_TRUE(mapped) << c.name;
      EXPECT_STREQ(device, c.device);
    }
  }
}

TEST(Comm, ReadsAByteOrTimesOutAndAHangUpIsTheLineLostAtOnce) {
  test_support::PtyPeer pty(6);
  const comm::Handle port = comm::OpenDevice(pty.SlavePath().c_str());
  ASSERT_NE(port, comm::InvalidHandle);
  ASSERT_TRUE(comm::SetLine8N1(port, 9600));
  ASSERT_TRUE(comm::SetReadTimeout(port, 100));
  uint8_t byte = 0;
  EXPECT_EQ(comm::ReadPortByte(port, byte), comm::ReadResult::Timeout);
  pty.Write({0x00, 0x0A});  // raw: a NUL and a line feed pass untranslated
  EXPECT_EQ(comm::ReadPortByte(port, byte), comm::ReadResult::Byte);
  EXPECT_EQ(byte, 0x00);
  EXPECT_EQ(comm::ReadPortByte(port, byte), comm::ReadResult::Byte);
  EXPECT_EQ(byte, 0x0A);
  pty.HangUp();
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(comm::ReadPortByte(port, byte), comm::ReadResult::LineLost);
  }
  EXPECT_TRUE(comm::CloseDevice(port));
  EXPECT_EQ(comm::ReadPortByte(comm::InvalidHandle, byte), comm::ReadResult::LineLost);
  EXPECT_FALSE(comm::WritePort(comm::InvalidHandle, &byte, 1));
}

}  // namespace
