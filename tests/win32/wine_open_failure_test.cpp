// Why a port does not open, on the Win32 side: the reasons GetLastError
// gives through the platform, on Wine's COM ports and a plain file.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>

#include "platform/comm.h"
#include "wine_lab.h"

namespace {

using comm::OpenReason;
using wine_lab::ComName;

TEST(WineOpenFailure, EachFailureHasItsReasonAndTheDeviceAsTheUserNamesIt) {
  comm::OpenError error;
  EXPECT_EQ(comm::OpenDevice(ComName(wine_lab::kNoPort).c_str(), &error), comm::InvalidHandle);
  EXPECT_EQ(error.reason, OpenReason::NotFound) << error.systemCode;
  EXPECT_STREQ(error.device, "COM99");
  EXPECT_NE(error.systemCode, 0);
  EXPECT_STRNE(error.systemText, "") << "the system's words for it";

  // A plain file opens, but it is no communications device.
  char windows[MAX_PATH] = {};
  ASSERT_GT(::GetWindowsDirectoryA(windows, sizeof windows), 0u);
  const std::string file = std::string(windows) + "\\win.ini";
  const comm::Handle notAPort = comm::OpenDevice(file.c_str(), &error);
  ASSERT_NE(notAPort, comm::InvalidHandle);
  EXPECT_EQ(error.reason, OpenReason::None);
  EXPECT_STREQ(error.device, file.c_str());
  EXPECT_FALSE(comm::SetLine8N1(notAPort, 19200, &error));
  EXPECT_EQ(error.reason, OpenReason::NotSerial) << error.systemCode;
  EXPECT_TRUE(comm::CloseDevice(notAPort));

  // A baud the line does not take: SetCommState may keep the old speed, the read-back tells.
  const comm::Handle port = comm::OpenDevice(ComName(wine_lab::kPrinter).c_str(), &error);
  ASSERT_NE(port, comm::InvalidHandle);
  EXPECT_STREQ(error.device, ("COM" + std::to_string(wine_lab::kPrinter)).c_str());
  for (const int32_t baud : {12345, 0}) {
    EXPECT_FALSE(comm::SetLine8N1(port, baud, &error)) << baud;
    EXPECT_EQ(error.reason, OpenReason::SettingsRefused) << baud;
  }
  EXPECT_TRUE(comm::SetLine8N1(port, 9600, &error));
  EXPECT_TRUE(comm::CloseDevice(port));
}

TEST(WineOpenFailure, AccessDeniedIsBusyBecauseThatIsHowWindowsReportsAHeldPort) {
  struct Case {
    DWORD code;
    OpenReason reason;
  };
  const Case cases[] = {
      {ERROR_FILE_NOT_FOUND, OpenReason::NotFound},    {ERROR_PATH_NOT_FOUND, OpenReason::NotFound},
      {ERROR_ACCESS_DENIED, OpenReason::Busy},         {ERROR_SHARING_VIOLATION, OpenReason::Busy},
      {ERROR_INVALID_FUNCTION, OpenReason::NotSerial}, {ERROR_INVALID_PARAMETER, OpenReason::SettingsRefused},
      {ERROR_GEN_FAILURE, OpenReason::IoError},        {ERROR_NOT_ENOUGH_MEMORY, OpenReason::Other},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(comm::ReasonOf(static_cast<int32_t>(c.code)), c.reason) << c.code;
  }
  comm::OpenError error;
  comm::RecordFailure(error, OpenReason::Busy, ERROR_ACCESS_DENIED);
  const std::string text = error.systemText;
  EXPECT_FALSE(text.empty());
  EXPECT_TRUE(text.back() != '\n' && text.back() != '\r') << "no line break left: " << text;
}

}  // namespace
