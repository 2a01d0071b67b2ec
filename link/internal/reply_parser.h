#pragma once
// The reply parser: recognises the printer's reply one byte at a time.
//
//   01  len  seq  cmd  data...  04  s0 s1 s2 s3 s4 s5  05  c3 c2 c1 c0  03
//
// len = m + 0x2B for m data bytes; the checksum digits carry the 16-bit sum of
// the bytes from len through the 05. Besides whole replies the printer may
// send 0x15 alone, refusing the frame it just received.
//
// The state machine is one handler per state in a table. Whatever the line
// delivers, every byte is stored inside fixed buffers sized to what the length
// byte allows, and the data text always carries a terminator, so a reply cut
// short can never run on into an earlier reply's bytes. The state persists
// across exchanges; a 0x01 always starts a new reply and a 0x03 always ends one.
// The rest of a reply cut off in an earlier exchange ends the exchange as a
// 0x03 out of place does: its text and status were cleared when the exchange
// began, so it is never delivered as a good reply.
//
// ReadReplyByte and FinishReply (link.h) are the link's entry points; this
// header is the seam for feeding bytes without a port.

#include <cstddef>
#include <cstdint>

namespace reply_parser {

enum class ReplyState : uint8_t {
  WaitPreamble,
  WaitLength,
  WaitSequence,
  WaitCommand,
  ReadData,
  WaitSeparator,
  ReadStatusBytes,
  WaitPostamble,
  ReadChecksum,
  WaitTerminator,
};

// The longest data the length byte allows (0xFF - 0x2B), plus the comma that
// the touch-up of commands 50 and 53 inserts, plus the terminator.
inline constexpr std::size_t kMaxReplyData = 0xFF - 0x2B;
inline constexpr std::size_t kReplyTextSize = kMaxReplyData + 2;

// The marks of LinkFlags.
inline constexpr uint8_t kChecksumMark = 1;
inline constexpr uint8_t kRefusedMark = 4;
inline constexpr uint8_t kMisplacedTerminatorMark = 8;

// Clears what one exchange accumulates (error word, field count, status bytes,
// link flags, data text) and clears the reply-complete mark.
void BeginReply();

// Handles one received byte as ReadReplyByte does after reading it.
void HandleReplyByte(uint8_t byte);

ReplyState CurrentState();

// Where the parser keeps its texts: RetData's ReplyText points into replyText
// and its Fields into fields. For tests that check nothing points elsewhere.
struct TextBuffers {
  const char* fields;
  const char* replyText;
  std::size_t size;  // bytes in each
};
TextBuffers Buffers();

}  // namespace reply_parser
