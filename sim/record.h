#pragma once
// The record of what the printer received: one line per accepted host frame,
// appended and flushed at once, before the printer answers:
//   seq=<2 hex>\tcmd=<decimal>\thex=<data as lowercase hex>\ttext=<data as UTF-8>
// In text, bytes below 0x20 and 0x7F are written as \xNN (lowercase hex).

#include <cstdint>
#include <span>
#include <string>

namespace sim {

// "hex=<data as lowercase hex>\ttext=<data as UTF-8, control bytes as \xNN>".
std::string HexAndText(std::span<const std::uint8_t> data);

// The line for one frame, without its newline.
std::string RecordLine(std::uint8_t sequence, std::uint8_t command, std::span<const std::uint8_t> data);

class Recorder {
 public:
  Recorder() = default;
  ~Recorder();
  Recorder(const Recorder&) = delete;
  Recorder& operator=(const Recorder&) = delete;

  // Opens path for appending (created when missing). False on failure, with errno set.
  bool Open(const std::string& path);
  bool IsOpen() const { return fd_ >= 0; }
  // Appends one line; false when the write failed. Does nothing when not open.
  bool Append(std::uint8_t sequence, std::uint8_t command, std::span<const std::uint8_t> data);

 private:
  int fd_ = -1;
};

}  // namespace sim
