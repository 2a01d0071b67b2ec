// Why a port did not open, from GetLastError: the one place where Windows
// error codes become the platform's reasons.
//
// Windows reports a port that another program holds as ERROR_ACCESS_DENIED
// (the exclusive open's refusal), so access denied is Busy here; the system
// has no separate "this user may not open ports" answer for COM devices.

#include <cstdio>

#include "platform/comm.h"

#include <windows.h>

namespace comm {
namespace {

struct CodeReason {
  DWORD code;
  OpenReason reason;
};

constexpr CodeReason kReasons[] = {
    {ERROR_FILE_NOT_FOUND, OpenReason::NotFound},
    {ERROR_PATH_NOT_FOUND, OpenReason::NotFound},
    {ERROR_INVALID_NAME, OpenReason::NotFound},   // a COM name the system has no device for
    {ERROR_DEV_NOT_EXIST, OpenReason::NotFound},  // an adapter unplugged
    {ERROR_BAD_UNIT, OpenReason::NotFound},
    {ERROR_ACCESS_DENIED, OpenReason::Busy},
    {ERROR_SHARING_VIOLATION, OpenReason::Busy},
    {ERROR_BUSY, OpenReason::Busy},
    {ERROR_INVALID_FUNCTION, OpenReason::NotSerial},  // GetCommState on a file or another device
    {ERROR_NOT_SUPPORTED, OpenReason::NotSerial},
    {ERROR_INVALID_PARAMETER, OpenReason::SettingsRefused},  // SetCommState refused the DCB
    {ERROR_GEN_FAILURE, OpenReason::IoError},
    {ERROR_IO_DEVICE, OpenReason::IoError},
    {ERROR_NOT_READY, OpenReason::IoError},
};

}  // namespace

OpenReason ReasonOf(int32_t systemCode) {
  for (const auto& entry : kReasons) {
    if (entry.code == static_cast<DWORD>(systemCode)) {
      return entry.reason;
    }
  }
  return OpenReason::Other;
}

int32_t LastSystemCode() {
  return static_cast<int32_t>(::GetLastError());
}

void RecordFailure(OpenError& error, OpenReason reason, int32_t systemCode) {
  error.reason = reason;
  error.systemCode = systemCode;
  error.systemText[0] = '\0';
  if (systemCode == 0) {
    return;
  }
  // The system's words in its own language, as UTF-16, then as UTF-8.
  wchar_t wide[kOpenTextMax] = {};
  const DWORD length = ::FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
                                        static_cast<DWORD>(systemCode), 0, wide, kOpenTextMax, nullptr);
  int bytes = 0;
  if (length > 0) {
    bytes = ::WideCharToMultiByte(CP_UTF8, 0, wide, static_cast<int>(length), error.systemText,
                                  static_cast<int>(sizeof error.systemText) - 1, nullptr, nullptr);
  }
  if (bytes <= 0) {
    std::snprintf(error.systemText, sizeof error.systemText, "error %ld", static_cast<long>(systemCode));
    return;
  }
  // The system ends its messages with a line break: drop it, and trailing spaces.
  while (bytes > 0 && (error.systemText[bytes - 1] == '\n' || error.systemText[bytes - 1] == '\r' ||
                       error.systemText[bytes - 1] == ' ')) {
    --bytes;
  }
  error.systemText[bytes] = '\0';
}

}  // namespace comm
