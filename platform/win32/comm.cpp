// The serial port over the Win32 communications API.
//
// CreateFileA with read and write access and no sharing is the exclusive
// open: a second open of a held port fails with ERROR_ACCESS_DENIED. Reads
// are synchronous one-byte ReadFile calls bounded by the port's read total
// time-out; ReadFile succeeding with no byte is the time-out. The handle is a
// HANDLE carried in comm::Handle; INVALID_HANDLE_VALUE is comm::InvalidHandle.

#include "platform/comm.h"

#include "text/com_name.h"

#include <cstdio>
#include <cstring>

#include <windows.h>

namespace comm {
namespace {

static_assert(sizeof(HANDLE) <= sizeof(Handle), "a HANDLE must fit the seam's handle");
static_assert(Purge::TxAbort == PURGE_TXABORT && Purge::RxAbort == PURGE_RXABORT &&
                  Purge::TxClear == PURGE_TXCLEAR && Purge::RxClear == PURGE_RXCLEAR,
              "the purge actions are the system's own values");

HANDLE Win(Handle port) {
  return reinterpret_cast<HANDLE>(port);
}

// INVALID_HANDLE_VALUE, and the null handle that no successful open returns.
bool IsValid(Handle port) {
  return port != InvalidHandle && port != 0;
}

}  // namespace

bool DevicePathOf(const char* name, char* out, std::size_t outSize) {
  // Windows names its ports itself: the device is the name.
  if (com_name::NumberOf(name) <= 0 || out == nullptr || outSize == 0) {
    return false;
  }
  const int written = std::snprintf(out, outSize, "%s", name);
  return written > 0 && static_cast<std::size_t>(written) < outSize;
}

namespace {

OpenError& ErrorOf(OpenError* given, OpenError& scratch) {
  return given != nullptr ? *given : scratch;
}

bool Fail(OpenError& error, OpenReason reason, DWORD code) {
  RecordFailure(error, reason, static_cast<int32_t>(code));
  return false;
}

}  // namespace

Handle OpenDevice(const char* name, OpenError* failure) {
  OpenError scratch;
  OpenError& error = ErrorOf(failure, scratch);
  error = OpenError{};
  if (name == nullptr || name[0] == '\0') {
    RecordFailure(error, OpenReason::NotFound, 0);
    return InvalidHandle;
  }
  // A user names "\\.\COM3" as COM3.
  std::snprintf(error.device, sizeof error.device, "%s",
                com_name::NumberOf(name) > 0 && std::strncmp(name, "\\\\.\\", 4) == 0 ? name + 4 : name);
  // No sharing: while this handle is open, every other open of the port fails.
  const HANDLE port =
      ::CreateFileA(name, GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  if (port == INVALID_HANDLE_VALUE) {
    const DWORD code = ::GetLastError();
    RecordFailure(error, ReasonOf(static_cast<int32_t>(code)), static_cast<int32_t>(code));
    return InvalidHandle;
  }
  return reinterpret_cast<Handle>(port);
}

bool SetupQueues(Handle port, uint32_t inputBytes, uint32_t outputBytes) {
  return IsValid(port) && ::SetupComm(Win(port), inputBytes, outputBytes) != FALSE;
}

bool SetLine8N1(Handle port, int32_t baud, OpenError* failure) {
  OpenError scratch;
  OpenError& error = ErrorOf(failure, scratch);
  if (!IsValid(port)) {
    return Fail(error, OpenReason::Other, ERROR_INVALID_HANDLE);
  }
  if (baud <= 0) {
    return Fail(error, OpenReason::SettingsRefused, 0);
  }
  DCB line{};
  line.DCBlength = sizeof line;
  if (::GetCommState(Win(port), &line) == FALSE) {
    // Not a communications device, whatever the code says (a file, a pipe, a printer).
    const DWORD code = ::GetLastError();
    const OpenReason reason = ReasonOf(static_cast<int32_t>(code));
    return Fail(error, reason == OpenReason::IoError ? reason : OpenReason::NotSerial, code);
  }
  line.BaudRate = static_cast<DWORD>(baud);
  line.ByteSize = 8;
  line.Parity = NOPARITY;
  line.StopBits = ONESTOPBIT;
  if (::SetCommState(Win(port), &line) == FALSE) {
    const DWORD code = ::GetLastError();
    const OpenReason reason = ReasonOf(static_cast<int32_t>(code));
    return Fail(error, reason == OpenReason::IoError ? reason : OpenReason::SettingsRefused, code);
  }
  // A driver may round a baud it does not have: read the line back to be sure.
  DCB applied{};
  applied.DCBlength = sizeof applied;
  if (::GetCommState(Win(port), &applied) == FALSE) {
    const DWORD code = ::GetLastError();
    return Fail(error, ReasonOf(static_cast<int32_t>(code)), code);
  }
  if (applied.BaudRate != line.BaudRate || applied.ByteSize != 8 || applied.Parity != NOPARITY ||
      applied.StopBits != ONESTOPBIT) {
    return Fail(error, OpenReason::SettingsRefused, 0);
  }
  return true;
}

bool SetReadTimeout(Handle port, uint32_t totalMs) {
  if (!IsValid(port)) {
    return false;
  }
  COMMTIMEOUTS timeouts{};
  timeouts.ReadIntervalTimeout = 0;
  timeouts.ReadTotalTimeoutMultiplier = 0;
  timeouts.ReadTotalTimeoutConstant = totalMs;
  timeouts.WriteTotalTimeoutMultiplier = 0;
  timeouts.WriteTotalTimeoutConstant = 0;
  return ::SetCommTimeouts(Win(port), &timeouts) != FALSE;
}

bool PurgePort(Handle port, uint32_t actions) {
  return IsValid(port) && ::PurgeComm(Win(port), actions) != FALSE;
}

bool FlushPort(Handle port) {
  return IsValid(port) && ::FlushFileBuffers(Win(port)) != FALSE;
}

bool WritePort(Handle port, const uint8_t* data, std::size_t size) {
  if (!IsValid(port)) {
    return false;
  }
  std::size_t done = 0;
  while (done < size) {
    DWORD written = 0;
    const DWORD chunk = static_cast<DWORD>(size - done);
    if (::WriteFile(Win(port), data + done, chunk, &written, nullptr) == FALSE || written == 0) {
      return false;  // a write time-out of 0 means none: no progress is a failure
    }
    done += written;
  }
  return true;
}

ReadResult ReadPortByte(Handle port, uint8_t& byte) {
  if (!IsValid(port)) {
    ::SetLastError(ERROR_INVALID_HANDLE);
    return ReadResult::LineLost;
  }
  DWORD got = 0;
  if (::ReadFile(Win(port), &byte, 1, &got, nullptr) == FALSE) {
    // A line error (framing, overrun) aborts the read until it is cleared;
    // any other failure is the device gone (an adapter pulled, a driver failing).
    return ::GetLastError() == ERROR_OPERATION_ABORTED ? ReadResult::Error : ReadResult::LineLost;
  }
  return got == 1 ? ReadResult::Byte : ReadResult::Timeout;
}

void ClearPortError(Handle port) {
  if (!IsValid(port)) {
    return;
  }
  DWORD errors = 0;
  COMSTAT state{};
  (void)::ClearCommError(Win(port), &errors, &state);
}

bool CloseDevice(Handle port) {
  // The link drains and purges before it closes; closing the handle lets the port go.
  return IsValid(port) && ::CloseHandle(Win(port)) != FALSE;
}

}  // namespace comm
