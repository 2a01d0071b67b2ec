#pragma once
// The serial port, as the link needs it and no more.
//
// Every call returns plainly whether it worked; none throws. A handle names one
// open port; InvalidHandle is what a failed open leaves, and every call on it
// fails at once (a read on it returns ReadResult::Error without waiting).

#include <cstddef>
#include <cstdint>

namespace comm {

using Handle = std::intptr_t;
inline constexpr Handle InvalidHandle = -1;

// The purge actions; their values are those of the original platform.
namespace Purge {
inline constexpr uint32_t TxAbort = 0x01;
inline constexpr uint32_t RxAbort = 0x02;
inline constexpr uint32_t TxClear = 0x04;
inline constexpr uint32_t RxClear = 0x08;
}  // namespace Purge

// Opens a device named like "\\.\COM3" for exclusive read and write.
// InvalidHandle when it does not exist, may not be opened, or another program
// (or another open in this one) holds it.
Handle OpenDevice(const char* name);

// Sizes the driver's queues. Where the system sizes them itself, this only checks the handle.
bool SetupQueues(Handle port, uint32_t inputBytes, uint32_t outputBytes);

// Raw 8 data bits, no parity, one stop bit at baud; every other setting as read.
// The settings are read back: false when the port did not take them (or the baud is not one it has).
bool SetLine8N1(Handle port, int32_t baud);

// A read returns after at most totalMs when no byte arrives.
bool SetReadTimeout(Handle port, uint32_t totalMs);

// Discards what the driver holds; actions from Purge.
bool PurgePort(Handle port, uint32_t actions);

// Waits until everything written has left.
bool FlushPort(Handle port);

// Writes all of data; false when not all of it could be written.
bool WritePort(Handle port, const uint8_t* data, std::size_t size);

enum class ReadResult { Byte, Timeout, Error };

// Reads one byte, waiting at most the read time-out. A hang-up, a closed or
// invalid handle is Error, returned at once.
ReadResult ReadPortByte(Handle port, uint8_t& byte);

// Clears the device's error state after a failed read.
void ClearPortError(Handle port);

// Drains, releases the exclusive hold and closes. false when closing failed.
bool CloseDevice(Handle port);

// The device a COM name stands for on this system (for messages and tests);
// empty when the name is not a COM name.
// On POSIX: TIVLAN_COMn when set, else /dev/ttyS(n-1).
bool DevicePathOf(const char* name, char* out, std::size_t outSize);

}  // namespace comm
