#include "sim/record.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <string_view>

#include "text/codepage.h"

namespace sim {
namespace {

constexpr char kHex[] = "0123456789abcdef";

void AppendHex(std::string& out, std::uint8_t b) {
  out.push_back(kHex[b >> 4]);
  out.push_back(kHex[b & 0x0F]);
}

// Bytes from 0x80 up are not counted as control bytes, since Windows-1251 keeps its Cyrillic
// letters there.
bool IsControl(std::uint8_t b) {
  return b < 0x20 || b == 0x7F;
}

// Windows-1251 text as UTF-8, control bytes escaped so that a line stays one line.
void AppendText(std::string& out, std::span<const std::uint8_t> data) {
  std::size_t i = 0;
  while (i < data.size()) {
    if (IsControl(data[i])) {
      out += "\\x";
      AppendHex(out, data[i]);
      ++i;
      continue;
    }
    std::size_t end = i;
    // Gathers a run of printable bytes to convert in one call. "A", 0x09, "B" comes out as A\x09B,
    // so a tab in the data cannot pass for a field separator.
    while (end < data.size() && !IsControl(data[end])) {
      ++end;
    }
    out += codepage::Cp1251ToUtf8(std::string_view(reinterpret_cast<const char*>(data.data() + i), end - i));
    i = end;
  }
}

}  // namespace

std::string HexAndText(std::span<const std::uint8_t> data) {
  std::string fields = "hex=";
  for (std::uint8_t b : data) {
    AppendHex(fields, b);
  }
  fields += "\ttext=";
  AppendText(fields, data);
  return fields;
}

std::string RecordLine(std::uint8_t sequence, std::uint8_t command, std::span<const std::uint8_t> data) {
  std::string line = "seq=";
  AppendHex(line, sequence);
  line += "\tcmd=" + std::to_string(command) + "\t" + HexAndText(data);
  return line;
}

Recorder::~Recorder() {
  if (fd_ >= 0) {
    close(fd_);
  }
}

bool Recorder::Open(const std::string& path) {
  // O_APPEND keeps what earlier runs recorded and puts writes at the current end of the file.
  fd_ = open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
  return fd_ >= 0;
}

bool Recorder::Append(std::uint8_t sequence, std::uint8_t command, std::span<const std::uint8_t> data) {
  // Running without a record file counts as success, so callers need not ask first.
  if (fd_ < 0) {
    return true;
  }
  const std::string line = RecordLine(sequence, command, data) + "\n";
  // One write per line, so that a reader never sees half a line.
  std::size_t done = 0;
  while (done < line.size()) {
    const ssize_t n = write(fd_, line.data() + done, line.size() - done);
    if (n < 0 && errno == EINTR) {
      continue;
    }
    if (n <= 0) {
      return false;
    }
    done += static_cast<std::size_t>(n);
  }
  return true;
}

}  // namespace sim
