#pragma once
// The printer link: one fiscal printer on one serial port, one exchange at a time.
//
// Life of an exchange. OpenPort opens the COM port and makes the link ready.
// SendCommand (through SendToCallback or ExchangeCommand) frames the command
// and its Windows-1251 data, writes the frame, and then reads the reply one
// byte per call of ReadReplyByte, each read returning after at most 100 ms.
// Every byte restarts the wait; the wait ends at the first empty read after the
// reply is complete, or after about five seconds without a byte, and on a line
// that never falls quiet after at most ten seconds (the silence wait plus five).
// A frame the port does not take whole, and a port that hangs up or fails
// while the reply is awaited, end the exchange at once (ErrorFlag::LineLost). FinishReply
// then turns what arrived into the one RetData record of the link, which is
// delivered before SendCommand returns: to the registered callback, or posted
// to a window as ResultMessage.
//
// Results are plain integers: -1 for a refused or failed call, 0 for an
// exchange that ran and was delivered. Everything about the printer's answer
// travels in RetData. No exception leaves these functions, and an exchange
// allocates nothing.
//
// The texts that RetData points to live in the link's buffers and stay valid
// until the next exchange starts.

#include <cstdint>

// A reply carries six status bytes; its data text splits into at most twenty fields.
inline constexpr int32_t StatusByteCount = 6;
inline constexpr int32_t ReplyFieldCount = 20;

struct RetData {
  int32_t FieldCount;                   // valid entries of Fields; 0 when the reply had no data
  int32_t Command;                      // the command code sent
  int32_t UserValue;                    // the caller's value, untouched
  uint32_t ErrorFlags;                  // 0 on success; see ErrorFlag below
  const char* Name;                     // the command's name (CommandName)
  const char* SentData;                 // the data text as the caller passed it
  const char* ReplyText;                // the reply data as received, before splitting
  const char* Fields[ReplyFieldCount];  // the reply data split at commas
  uint8_t Status[StatusByteCount];      // the six status bytes, top bit cleared
};

using ResultCallback = void (*)(RetData&);

// A window that results may be posted to; nullptr is no window.
using WindowHandle = void*;

// The window message that carries a result: wParam the command code, lParam the address of RetData.
inline constexpr uint32_t ResultMessage = 4249;

// The bits of RetData::ErrorFlags that report the link's own outcome. When one
// of them is set, no status bit is.
namespace ErrorFlag {
inline constexpr uint32_t NoReply = 0x04000000;  // no complete reply before the link gave up
// The line itself failed: the frame did not leave the port whole, or the port
// hung up or reported an I/O error while the reply was awaited. Always comes
// with NoReply, so callers that look only for NoReply still see no reply.
inline constexpr uint32_t LineLost = 0x20000000;
inline constexpr uint32_t Refused = 0x02000000;   // the printer answered 0x15
inline constexpr uint32_t Checksum = 0x01000000;  // the reply's checksum or framing is wrong
}  // namespace ErrorFlag

// The longest data text one host frame can carry: its length byte n + 0x24 is one byte.
inline constexpr int32_t MaxCommandData = 219;

// Opens COMn (n = portNumber) at baudRate, 8N1. Returns the port handle, or
// -1 when the port cannot be opened (held by another program, missing, not
// permitted) or configured. A port the link still holds is closed first.
// COMn is turned into its device once, here (on Linux by the COM mapping),
// and that device is opened as OpenPortDevice opens it.
int32_t OpenPort(int32_t portNumber, int32_t baudRate);

// Opens the device itself at baudRate, 8N1, with no COM name in between: a
// device path on Linux ("/dev/ttyUSB0", "/dev/serial/by-id/..."), the
// system's name on Windows ("\\.\COM12"). Returns and fails as OpenPort.
int32_t OpenPortDevice(const char* device, int32_t baudRate);

// Why the last OpenPort or OpenPortDevice failed.
enum class PortFailure : int32_t {
  None = 0,          // the last open worked (or none was tried)
  NotFound,          // no such device, or COMn leads to none
  Busy,              // another program holds the port
  PermissionDenied,  // this user may not open it
  NotSerial,         // the device is no serial port (a plain file, a folder)
  SettingsRefused,   // the port did not take the baud rate or 8N1
  IoError,           // the device reported an input/output error
  Other,
};

struct OpenFailure {
  PortFailure reason;      // None after a successful open
  const char* device;      // the device the open tried, as the user would name it
                           // ("/dev/ttyUSB0"; "COM5" when COM5 leads to no device; "COM3" on Windows)
  int32_t baud;            // the baud rate asked for
  int32_t systemCode;      // errno / GetLastError of the failing call, 0 when none
  const char* systemText;  // the system's own words for it, UTF-8; "" when none
};

// The last OpenPort's or OpenPortDevice's outcome. The texts stay valid until the next open.
OpenFailure LastOpenFailure();

// Drains, purges and closes the port. Returns nonzero on success, 0 when
// there was nothing to close or closing failed.
int32_t ClosePort();

// One exchange. With a window the result is posted to it; without one it goes
// to callback (none: posted to the calling thread's own queue). Returns 0
// when the exchange ran and its result was delivered, -1 when it was refused
// (port never opened, an exchange running, data longer than MaxCommandData).
int32_t SendCommand(WindowHandle window, ResultCallback callback, int32_t userValue, int32_t command,
                    const char* data);

// Registers callback (even when the exchange is then refused) and runs the exchange with no window.
int32_t SendToCallback(ResultCallback callback, int32_t userValue, int32_t command, const char* data);

// The exchange itself; delivery follows the registered callback, else the window.
int32_t ExchangeCommand(WindowHandle window, int32_t userValue, int32_t command, const char* data);

// How long the line must stay silent before an exchange gives up waiting for
// a reply: 5000 ms unless set. Applies to the exchanges that follow; a value
// <= 0 restores the 5000 ms. The wait is counted in empty reads of 100 ms, so
// it is rounded up to a whole number of them.
inline constexpr int32_t DefaultSilenceWaitMs = 5000;
void SetSilenceWait(int32_t milliseconds);

// Sees the bytes of every exchange: direction 0 once per frame, with the whole
// frame as written to the port; direction 1 once per byte received, with that
// byte. Called on the exchange's thread while it runs; the bytes are valid only
// during the call. The link allocates nothing for it.
using TraceHook = void (*)(int32_t direction, const uint8_t* bytes, int32_t count);
inline constexpr int32_t TraceSent = 0;
inline constexpr int32_t TraceReceived = 1;
// nullptr (the default) traces nothing.
void SetTraceHook(TraceHook hook);

// Whether the last exchange's frame left the port whole: false when the port
// did not take it (or no exchange has run since the port was opened). A line
// whose frame never left cannot have reached the printer.
bool LastFrameSent();

// Whether the last exchange's reply carried the sequence byte of that
// exchange's own frame: false when no clean reply came, or when the reply
// belongs to an earlier frame (a printer answering late).
bool ReplySequenceMatches();

// Whether the last exchange received a whole reply with a good checksum and
// the sequence byte of its own frame, whatever else came with it: true too
// when a 0x15 came before or after that reply (the exchange still reports
// ErrorFlag::Refused). A printer that sent 0x15 in place of a reply did not
// carry the command out; one that also answered it may have.
bool OwnReplyArrived();

// Reads and handles one reply byte: 1 when a byte arrived, 0 when none did
// (nothing within the read time-out, or the line is lost: ErrorFlag::LineLost).
int32_t ReadReplyByte();

// Turns what the parser received into RetData. Called once at the end of every exchange.
void FinishReply();

// The name of a command code; "Неверная команда" for unknown codes. Windows-1251.
const char* CommandName(int32_t code);

// Command 43: item 0 to 7 writes header line item with text; items 67, 73,
// 74 and 76 send the selectors "C", "I", "J" and "L" before text. Returns -1
// for any other item or a text too long for one frame, else what SendCommand returns.
int32_t SetHeaderText(WindowHandle window, ResultCallback callback, int32_t userValue, int32_t item,
                      const char* text);

// Command 74: the printer's status, with the data "W" (option 0) or "X".
int32_t ReadStatus(WindowHandle window, ResultCallback callback, int32_t userValue, int32_t option);
