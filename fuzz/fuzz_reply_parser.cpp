// The reply parser fed whatever the line might deliver, over several exchanges,
// as the link drives it, through its test seam (link_seam::FeedExchange). After
// every exchange the record is checked against what must hold for any input;
// a broken rule aborts with the exchange's bytes.
//
// Input: a run of chunks, each one exchange (two when split):
//   h    bits 0-2 pick the command, bits 3-4 the kind of chunk
//   n    the chunk's length, then n bytes
// Kinds: 0 the bytes as they arrive; 1 a reply frame built around them (the
// first six are its status bytes, the rest its data), so that its checksum is
// right; 2 that frame cut in two at the point given by its first byte, the
// first part ending one exchange and the rest arriving in the next; 3 the raw
// bytes cut in two the same way.
//
// The parser's state outlives an input; every input starts after the same
// long good reply, so that a finding replays alone.

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "link/internal/status_bits.h"
#include "link/internal/test_seam.h"
#include "link/internal/wire.h"
#include "link/link.h"

namespace {

using Bytes = std::vector<uint8_t>;
using ByteSpan = std::span<const uint8_t>;

constexpr std::array<int32_t, 8> kCommands = {43, 50, 53, 62, 90, 74, 33, 300};
constexpr uint32_t kLinkBits = ErrorFlag::NoReply | ErrorFlag::Refused | ErrorFlag::Checksum;
constexpr uint32_t kNeverSet = 0x00008000u | 0x20000000u | 0x40000000u | 0x80000000u;
constexpr std::size_t kMaxData = 0xFF - 0x2B;

bool IsSpecial(uint8_t b) {
  return b == 0x01 || b == 0x03 || b == 0x15;
}

Bytes ReplyFrame(uint8_t command, ByteSpan status, ByteSpan data) {
  Bytes frame = {0x01, static_cast<uint8_t>(data.size() + 0x2B), 0x21, command};
  frame.insert(frame.end(), data.begin(), data.end());
  frame.push_back(0x04);
  frame.insert(frame.end(), status.begin(), status.end());
  frame.push_back(0x05);
  uint32_t sum = 0;
  for (std::size_t i = 1; i < frame.size(); ++i) {
    sum += frame[i];
  }
  for (int k = 0; k < 4; ++k) {
    frame.push_back(static_cast<uint8_t>(((sum >> (12 - 4 * k)) & 0x0F) + 0x30));
  }
  frame.push_back(0x03);
  return frame;
}

[[noreturn]] void Broken(const char* rule, int32_t command, ByteSpan bytes) {
  std::fprintf(stderr, "\nreply parser: %s\n  command %d, exchange bytes (%zu):", rule, command,
               bytes.size());
  for (uint8_t b : bytes) {
    std::fprintf(stderr, " %02X", b);
  }
  std::fprintf(stderr, "\n");
  std::abort();
}

// A whole reply frame found in an exchange's bytes: nothing special inside it,
// and digits that carry its sum (read as the parser reads them).
struct FoundFrame {
  std::size_t end = 0;  // index of its 0x03
  uint8_t status[6] = {};
  std::string text;          // the data up to its first 0x00
  bool properDigits = true;  // every digit within 0x30..0x3F
};

std::optional<FoundFrame> FrameAt(ByteSpan b, std::size_t at) {
  if (at + 17 > b.size() || b[at] != 0x01 || b[at + 1] < 0x2B || b[at + 2] < 0x20) {
    return std::nullopt;
  }
  const std::size_t m = b[at + 1] - 0x2Bu;
  const std::size_t end = at + 16 + m;
  if (end >= b.size() || b[end] != 0x03 || b[at + 4 + m] != 0x04 || b[at + 11 + m] != 0x05) {
    return std::nullopt;
  }
  for (std::size_t i = at + 1; i < end; ++i) {
    if (IsSpecial(b[i])) {
      return std::nullopt;
    }
  }
  uint32_t sum = 0;
  for (std::size_t i = at + 1; i <= at + 11 + m; ++i) {
    sum += b[i];
  }
  FoundFrame f;
  uint32_t carried = 0;
  for (std::size_t i = at + 12 + m; i < end; ++i) {
    carried = carried * 16 + static_cast<uint32_t>(b[i] - 0x30);
    f.properDigits = f.properDigits && b[i] >= 0x30 && b[i] <= 0x3F;
  }
  if (carried != sum) {
    return std::nullopt;
  }
  f.end = end;
  std::memcpy(f.status, &b[at + 5 + m], 6);
  for (std::size_t i = 0; i < m && b[at + 4 + i] != 0; ++i) {
    f.text.push_back(static_cast<char>(b[at + 4 + i]));
  }
  return f;
}

std::optional<FoundFrame> LastFrame(ByteSpan b) {
  std::optional<FoundFrame> last;
  for (std::size_t at = 0; at < b.size(); ++at) {
    if (auto f = FrameAt(b, at)) {
      last = f;
    }
  }
  return last;
}

// The reply text as the touch-ups leave it for splitting at commas.
std::string TouchedUp(int32_t command, std::string text) {
  if (text.size() <= 1) {
    return text;
  }
  switch (command) {
    case 50:
    case 53:
      text.insert(1, ",");
      break;
    case 62:
      if (text.size() >= 9) {
        text[8] = ',';
      }
      break;
    case 90:
      for (std::size_t i = 0; i < text.size() && i < 20; ++i) {
        if (text[i] == ' ') {
          text[i] = ',';
        }
      }
      break;
    default:
      break;
  }
  return text;
}

bool Terminated(const char* text, const char* bufferStart, std::size_t bufferSize) {
  if (text < bufferStart || text >= bufferStart + bufferSize) {
    return false;
  }
  return std::memchr(text, 0, static_cast<std::size_t>(bufferStart + bufferSize - text)) != nullptr;
}

void Check(int32_t command, ByteSpan b, const RetData& r) {
  auto require = [&](bool holds, const char* rule) {
    if (!holds) {
      Broken(rule, command, b);
    }
  };
  const link_seam::Buffers buffers = link_seam::TextBuffers();

  // Every text lies in the link's buffers and ends inside them.
  require(r.ReplyText == buffers.replyText, "ReplyText is the link's reply-text buffer");
  require(Terminated(r.ReplyText, buffers.replyText, buffers.size), "ReplyText ends inside its buffer");
  require(r.Name != nullptr && r.SentData == buffers.sentData, "name and sent data are set");
  require(r.FieldCount >= 0 && r.FieldCount <= 20, "field count within 0..20");
  for (int32_t i = 0; i < r.FieldCount; ++i) {
    require(Terminated(r.Fields[i], buffers.fields, buffers.size),
            "every field ends inside the field buffer");
  }
  const std::string replyText = r.ReplyText;
  require(replyText.size() <= kMaxData, "reply text no longer than a reply carries");
  require((r.FieldCount == 0) == replyText.empty(), "no fields exactly when the text is empty");

  // Joined with commas, the fields give back the text as touched up (for
  // commands without touch-ups: the reply text itself).
  std::string joined;
  for (int32_t i = 0; i < r.FieldCount; ++i) {
    joined += (i > 0 ? "," : "") + std::string(r.Fields[i]);
  }
  require(joined == TouchedUp(command, replyText), "fields joined with ',' give the (touched-up) text");

  // One link bit alone, or status bits only.
  for (uint8_t s : r.Status) {
    require(s <= 0x7F, "status bytes have bit 7 cleared");
  }
  require((r.ErrorFlags & kNeverSet) == 0, "bits 0x00008000, 0x20000000, 0x40000000, 0x80000000 never set");
  const uint32_t link = r.ErrorFlags & kLinkBits;
  if (link != 0) {
    require(r.ErrorFlags == link && (link & (link - 1)) == 0, "a link bit stands alone");
  } else {
    require(r.ErrorFlags == status_bits::ErrorFlagsOf(r.Status), "status bits mirror the status bytes");
  }

  // Which link outcome, from the bytes alone.
  const auto has = [&](uint8_t x) { return std::find(b.begin(), b.end(), x) != b.end(); };
  require((link == ErrorFlag::NoReply) == (!has(0x03) && !has(0x15)),
          "no reply exactly when neither 0x03 nor 0x15 arrived");
  if (b.empty()) {
    const bool noStatus =
        std::all_of(std::begin(r.Status), std::end(r.Status), [](uint8_t s) { return s == 0; });
    require(r.FieldCount == 0 && noStatus, "silence delivers no fields and no status");
  }
  require(link != ErrorFlag::Refused || has(0x15), "refused only after a 0x15");
  const auto lastRefusal = std::find(b.rbegin(), b.rend(), uint8_t{0x15});
  if (lastRefusal != b.rend() && std::find(b.rbegin(), lastRefusal, uint8_t{0x03}) == lastRefusal) {
    require(link == ErrorFlag::Refused, "a 0x15 with no 0x03 after it is a refusal");
  }

  // A result without a link bit is a whole reply of this exchange, delivered as it came.
  const std::optional<FoundFrame> last = LastFrame(b);
  if (link == 0) {
    require(last.has_value(), "a good result comes from a whole reply within the exchange");
    require(replyText == last->text, "a good result carries the reply's text");
    for (int k = 0; k < 6; ++k) {
      require(r.Status[k] == (last->status[k] & 0x7F), "a good result carries the reply's status bytes");
    }
  }
  // And a whole reply at the end of an exchange, with no 0x03 or 0x15 before it, is good.
  if (last && last->properDigits && last->end + 1 == b.size()) {
    const ByteSpan before = b.first(last->end);
    if (std::none_of(before.begin(), before.end(), [](uint8_t x) { return x == 0x03 || x == 0x15; })) {
      require(link == 0, "a whole reply after noise is a good result");
    }
  }
}

void Exchange(int32_t command, ByteSpan bytes) {
  Check(command, bytes, link_seam::FeedExchange(command, bytes.data(), bytes.size()));
}

// Fills every buffer and leaves sum, checksum and state as one long good reply does.
void StartFresh() {
  static const Bytes kLongReply = [] {
    const uint8_t status[6] = {0x80, 0x80, 0x80, 0x80, 0x80, 0x80};
    const Bytes data(kMaxData, 'Z');
    return ReplyFrame(53, status, data);
  }();
  Exchange(53, kLongReply);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* input, std::size_t size) {
  StartFresh();
  ByteSpan rest(input, size);
  while (rest.size() >= 2) {
    const uint8_t header = rest[0];
    const std::size_t n = std::min<std::size_t>(rest[1], rest.size() - 2);
    const ByteSpan chunk = rest.subspan(2, n);
    rest = rest.subspan(2 + n);

    const int32_t command = kCommands[header & 7];
    const int kind = (header >> 3) & 3;
    if (kind == 0) {
      Exchange(command, chunk);
      continue;
    }
    Bytes bytes(chunk.begin(), chunk.end());
    std::size_t cut = 0;
    if (kind != 3) {
      const uint8_t defaultStatus[6] = {0x80, 0x80, 0x80, 0x80, 0x80, 0x80};
      ByteSpan status(defaultStatus);
      ByteSpan data;
      if (chunk.size() >= 6) {
        status = chunk.first(6);
        data = chunk.subspan(6, std::min(chunk.size() - 6, kMaxData));
      }
      bytes = ReplyFrame(static_cast<uint8_t>(command), status, data);
      cut = chunk.empty() ? 0 : chunk[0];
    } else if (!chunk.empty()) {
      cut = chunk[0];
    }
    if (kind == 1) {
      Exchange(command, bytes);
      continue;
    }
    cut = bytes.empty() ? 0 : cut % bytes.size();
    Exchange(command, ByteSpan(bytes).first(cut));
    Exchange(command, ByteSpan(bytes).subspan(cut));
  }
  return 0;
}
