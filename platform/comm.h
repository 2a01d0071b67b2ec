#pragma once
// The serial port, as the link needs it and no more.
//
// Every call returns plainly whether it worked; none throws. A handle names one
// open port; InvalidHandle is what a failed open leaves, and every call on it
// fails at once (a read on it returns ReadResult::LineLost without waiting).

#include <cstddef>
#include <cstdint>

namespace comm {

using Handle = std::intptr_t;
inline constexpr Handle InvalidHandle = -1;

// The purge actions. The values are the Win32 PURGE_* flags, so that side
// passes them through unchanged; the POSIX side maps them to tcflush queues.
namespace Purge {
inline constexpr uint32_t TxAbort = 0x01;
inline constexpr uint32_t RxAbort = 0x02;
inline constexpr uint32_t TxClear = 0x04;
inline constexpr uint32_t RxClear = 0x08;
}  // namespace Purge

// Why opening or setting up a port failed: one reason for every system,
// each platform maps its own error codes onto it once (ReasonOf).
enum class OpenReason : int32_t {
  None = 0,          // it worked
  NotFound,          // no such device, or the COM name leads to none
  Busy,              // another program (or another open in this one) holds it
  PermissionDenied,  // this user may not open it
  NotSerial,         // it opens, but it is no serial port (a plain file, a folder)
  SettingsRefused,   // the port does not take the line settings (the baud rate)
  IoError,           // the device reports an input/output error
  Other,             // anything else; systemCode and systemText tell more
};

inline constexpr std::size_t kOpenTextMax = 256;

// The outcome of an open and the line set-up that follows it.
struct OpenError {
  OpenReason reason = OpenReason::None;
  int32_t systemCode = 0;              // errno / GetLastError of the failing call; 0 when none
  char device[kOpenTextMax] = {};      // the device tried, as a user names it ("/dev/ttyUSB0", "COM5")
  char systemText[kOpenTextMax] = {};  // the system's words for systemCode, UTF-8; "" when none
};

// The reason a system error code of a failed open or set-up stands for
// (errno on POSIX, GetLastError on Windows).
OpenReason ReasonOf(int32_t systemCode);

// The error code the last failed system call left (errno / GetLastError).
int32_t LastSystemCode();

// Fills error with reason, systemCode and the system's text for it.
void RecordFailure(OpenError& error, OpenReason reason, int32_t systemCode);

// Opens the device at path for exclusive read and write: on POSIX a device
// path ("/dev/ttyUSB0"), on Windows the system's name ("\\.\COM3");
// DevicePathOf turns a COM name into it. No COM mapping is consulted here.
// InvalidHandle when it does not exist, may not be opened, is no serial port,
// or another program (or another open in this one) holds it. When failure is
// given it receives the device tried and, on failure, why.
Handle OpenDevice(const char* path, OpenError* failure = nullptr);

// Sizes the driver's queues. Where the system sizes them itself, this only checks the handle.
bool SetupQueues(Handle port, uint32_t inputBytes, uint32_t outputBytes);

// Raw 8 data bits, no parity, one stop bit at baud; every other setting as read.
// The settings are read back: false when the port did not take them (or the baud is not one it has).
// On failure, failure (when given) receives the reason; its device is left as it was.
bool SetLine8N1(Handle port, int32_t baud, OpenError* failure = nullptr);

// A read returns after at most totalMs when no byte arrives.
bool SetReadTimeout(Handle port, uint32_t totalMs);

// Discards what the driver holds; actions from Purge.
bool PurgePort(Handle port, uint32_t actions);

// Waits until everything written has left.
bool FlushPort(Handle port);

// Writes all of data; false when not all of it could be written.
bool WritePort(Handle port, const uint8_t* data, std::size_t size);

enum class ReadResult {
  Byte,      // one byte arrived
  Timeout,   // none within the read time-out
  Error,     // a line error the device recovers from (framing, overrun): clear it and read on
  LineLost,  // the port hung up, reported an I/O error, or is closed or invalid: nothing more will come
};

// Reads one byte, waiting at most the read time-out. Error and LineLost are returned at once.
ReadResult ReadPortByte(Handle port, uint8_t& byte);

// Clears the device's error state after a read that returned Error.
void ClearPortError(Handle port);

// Drains, puts back the line settings found at open, releases the exclusive
// hold (the flag only when this open set it) and closes. false when closing failed.
bool CloseDevice(Handle port);

// The device a COM name stands for on this system (for messages and tests);
// false when the name is not a COM name or the COM leads to no device.
// On POSIX the COM mapping of platform/port_map.h decides; on Windows the
// device is the name itself.
bool DevicePathOf(const char* name, char* out, std::size_t outSize);

}  // namespace comm
