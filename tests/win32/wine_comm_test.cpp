// The Win32 serial port layer on Wine's COM ports, which Wine drives through
// the Linux pseudo-terminals behind them: what the link relies on of each call.
#include <gtest/gtest.h>

#include <windows.h>

#include "platform/comm.h"
#include "wine_lab.h"

namespace {

using wine_lab::ComName;

HANDLE Win(comm::Handle port) {
  return reinterpret_cast<HANDLE>(port);
}

TEST(WineComm, LineIsEightNoneOneAtTheBaudAndReadsWaitTheTimeOut) {
  const comm::Handle port = comm::OpenDevice(ComName(wine_lab::kPrinter).c_str());
  ASSERT_NE(port, comm::InvalidHandle);
  ASSERT_TRUE(comm::SetupQueues(port, 1024, 1024));
  for (const int32_t baud : {9600, 19200, 57600, 115200}) {
    ASSERT_TRUE(comm::SetLine8N1(port, baud)) << baud;
    // Wine reads the settings back from the terminal device: this is what the line really has.
    DCB line{};
    line.DCBlength = sizeof line;
    ASSERT_TRUE(::GetCommState(Win(port), &line));
    EXPECT_EQ(line.BaudRate, static_cast<DWORD>(baud));
    EXPECT_EQ(line.ByteSize, 8);
    EXPECT_EQ(line.Parity, NOPARITY);
    EXPECT_EQ(line.StopBits, ONESTOPBIT);
  }
  ASSERT_TRUE(comm::SetReadTimeout(port, 100));
  COMMTIMEOUTS timeouts{};
  ASSERT_TRUE(::GetCommTimeouts(Win(port), &timeouts));
  EXPECT_EQ(timeouts.ReadIntervalTimeout, 0u);
  EXPECT_EQ(timeouts.ReadTotalTimeoutMultiplier, 0u);
  EXPECT_EQ(timeouts.ReadTotalTimeoutConstant, 100u);
  EXPECT_EQ(timeouts.WriteTotalTimeoutMultiplier, 0u);
  EXPECT_EQ(timeouts.WriteTotalTimeoutConstant, 0u);
  EXPECT_TRUE(comm::PurgePort(port, 0x0F));
  uint8_t byte = 0;
  EXPECT_EQ(comm::ReadPortByte(port, byte), comm::ReadResult::Timeout)
      << "the printer speaks only when asked";
  EXPECT_TRUE(comm::CloseDevice(port));
}

TEST(WineComm, BaudsTheLineDoesNotTakeAreRefused) {
  const comm::Handle port = comm::OpenDevice(ComName(wine_lab::kPrinter).c_str());
  ASSERT_NE(port, comm::InvalidHandle);
  // SetCommState takes 12345 without complaint and keeps the old speed: only the read-back tells.
  for (const int32_t baud : {12345, 0, -9600}) {
    EXPECT_FALSE(comm::SetLine8N1(port, baud)) << baud;
  }
  EXPECT_TRUE(comm::CloseDevice(port));
}

TEST(WineComm, AReplyWaitingInTheDriverIsPurged) {
  const comm::Handle port = comm::OpenDevice(ComName(wine_lab::kPrinter).c_str());
  ASSERT_NE(port, comm::InvalidHandle);
  ASSERT_TRUE(comm::SetLine8N1(port, 115200));
  ASSERT_TRUE(comm::SetReadTimeout(port, 100));
  // The status command of the first exchange; the stand-in answers it in one write.
  const uint8_t frame[] = {0x01, 0x25, 0x21, 0x4A, 0x57, 0x05, 0x30, 0x30, 0x3E, 0x3C, 0x03};
  ASSERT_TRUE(comm::WritePort(port, frame, sizeof frame));
  EXPECT_TRUE(comm::FlushPort(port));
  uint8_t byte = 0;
  comm::ReadResult first = comm::ReadResult::Timeout;
  for (int i = 0; i < 50 && first == comm::ReadResult::Timeout; ++i) {
    first = comm::ReadPortByte(port, byte);
  }
  ASSERT_EQ(first, comm::ReadResult::Byte);
  EXPECT_EQ(byte, 0x01);
  // The rest of the reply arrived with its first byte.
  ASSERT_TRUE(comm::PurgePort(port, comm::Purge::TxClear | comm::Purge::RxClear));
  EXPECT_EQ(comm::ReadPortByte(port, byte), comm::ReadResult::Timeout);
  EXPECT_TRUE(comm::CloseDevice(port));
}

TEST(WineComm, PortsWithoutASerialDeviceFailToConfigure) {
  // Wine opens a COM name mapped to a missing device (Windows would not),
  // but no serial call works on it: the link refuses it when it sets the line.
  const comm::Handle missing = comm::OpenDevice(ComName(wine_lab::kMissingDevice).c_str());
  if (missing != comm::InvalidHandle) {
    EXPECT_TRUE(wine_lab::UnderWine());
    EXPECT_FALSE(comm::SetLine8N1(missing, 19200));
    uint8_t byte = 0;
    EXPECT_EQ(comm::ReadPortByte(missing, byte), comm::ReadResult::LineLost);
    comm::ClearPortError(missing);
    EXPECT_TRUE(comm::CloseDevice(missing));
  }
  EXPECT_EQ(comm::OpenDevice(ComName(wine_lab::kNoPort).c_str()), comm::InvalidHandle);
  // A plain file opens, but it is no communications device.
  char windows[MAX_PATH] = {};
  ASSERT_GT(::GetWindowsDirectoryA(windows, sizeof windows), 0u);
  const std::string file = std::string(windows) + "\\win.ini";
  const comm::Handle notAPort = comm::OpenDevice(file.c_str());
  ASSERT_NE(notAPort, comm::InvalidHandle);
  EXPECT_FALSE(comm::SetLine8N1(notAPort, 19200));
  EXPECT_TRUE(comm::CloseDevice(notAPort));

  uint8_t byte = 0;
  EXPECT_EQ(comm::ReadPortByte(comm::InvalidHandle, byte), comm::ReadResult::LineLost);
  EXPECT_FALSE(comm::WritePort(comm::InvalidHandle, &byte, 1));
  EXPECT_FALSE(comm::CloseDevice(comm::InvalidHandle));
}

TEST(WineComm, AHeldPortOpensASecondTimeOnlyUnderWine) {
  const comm::Handle held = comm::OpenDevice(ComName(wine_lab::kPrinter).c_str());
  ASSERT_NE(held, comm::InvalidHandle);
  const comm::Handle second = comm::OpenDevice(ComName(wine_lab::kPrinter).c_str());
  if (wine_lab::UnderWine()) {
    // Wine does not apply the sharing mode to serial devices.
    EXPECT_NE(second, comm::InvalidHandle);
  } else {
    EXPECT_EQ(second, comm::InvalidHandle);
    EXPECT_EQ(::GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
    comm::OpenError error;
    EXPECT_EQ(comm::OpenDevice(ComName(wine_lab::kPrinter).c_str(), &error), comm::InvalidHandle);
    EXPECT_EQ(error.reason, comm::OpenReason::Busy);
  }
  if (second != comm::InvalidHandle) {
    EXPECT_TRUE(comm::CloseDevice(second));
  }
  EXPECT_TRUE(comm::CloseDevice(held));
}

TEST(WineComm, DevicePathOfAComNameIsTheNameItself) {
  char device[64];
  ASSERT_TRUE(comm::DevicePathOf("\\\\.\\COM3", device, sizeof device));
  EXPECT_STREQ(device, "\\\\.\\COM3");
  ASSERT_TRUE(comm::DevicePathOf("COM12", device, sizeof device));
  EXPECT_STREQ(device, "COM12");
  for (const char* name : {"\\\\.\\COM0", "\\\\.\\COMx", "\\\\.\\LPT1", "", "COM"}) {
    EXPECT_FALSE(comm::DevicePathOf(name, device, sizeof device)) << name;
  }
  EXPECT_FALSE(comm::DevicePathOf("\\\\.\\COM3", device, 4)) << "does not fit";
}

}  // namespace
