#pragma once
// What the stand-in printer does with a command: the header lines it keeps
// and the answer (reply data and status bits) to each command.
//
//   74 "W" or "X"        status only, no data
//   43 "0".."7" + text   store header line (bytes as received, Windows-1251);
//                        a text longer than the line limit: syntax error, not stored
//   43 "I" + digit 0..7  reply data = the stored line (other "I" data: syntax error)
//   43 "C", "J", "L" ... accepted, no data
//   43 anything else,
//   any other command    invalid command

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "sim/wire.h"

namespace sim {

inline constexpr std::uint8_t kCommandSetHeader = 43;
inline constexpr std::uint8_t kCommandReadStatus = 74;
inline constexpr int kHeaderLineCount = 8;
// A line must fit a reply's data when it is read back.
inline constexpr std::size_t kMaxLineLimit = kMaxReplyData;
// The window's edit lines hold 36 characters; the printer holds as many.
inline constexpr std::size_t kDefaultLineLimit = 36;

struct StatusBit {
  std::size_t byte;
  std::uint8_t bit;
};
inline constexpr StatusBit kSyntaxError{0, 0};
inline constexpr StatusBit kInvalidCommand{0, 1};

using StatusBits = std::array<std::uint8_t, kStatusCount>;

inline void SetStatusBit(StatusBits& bits, StatusBit which) {
  bits[which.byte] = static_cast<std::uint8_t>(bits[which.byte] | (1u << which.bit));
}

struct Answer {
  std::array<std::uint8_t, kMaxReplyData> data{};
  std::size_t size = 0;
  StatusBits status{};  // without bit 7
  bool isLineRead = false;

  std::span<const std::uint8_t> Data() const { return {data.data(), size}; }
};

class PrinterModel {
 public:
  // lineLimit: the longest line taken (a longer one is refused with the
  // syntax bit); storeLimit: the bytes kept of each line the tool writes
  // (the rest is dropped without a word, as a printer with a faulty memory would).
  explicit PrinterModel(std::size_t lineLimit = kDefaultLineLimit, std::size_t storeLimit = kMaxLineLimit);

  std::size_t LineLimit() const { return lineLimit_; }
  // False when index is not 0..7 or the text is longer than the line limit.
  // The whole text is stored: the store limit applies to lines the tool writes.
  bool SetLine(int index, std::string_view bytes);
  std::string_view Line(int index) const;

  Answer Handle(std::uint8_t command, std::span<const std::uint8_t> data);

 private:
  struct StoredLine {
    std::array<std::uint8_t, kMaxLineLimit> bytes{};
    std::size_t size = 0;
  };

  void HandleSetHeader(std::span<const std::uint8_t> data, Answer& answer);
  void HandleReadStatus(std::span<const std::uint8_t> data, Answer& answer);

  std::size_t lineLimit_;
  std::size_t storeLimit_;
  std::array<StoredLine, kHeaderLineCount> lines_{};
};

}  // namespace sim
