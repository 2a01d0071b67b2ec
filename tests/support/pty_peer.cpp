#include "support/pty_peer.h"

#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <stdexcept>

#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <termios.h>
#include <unistd.h>

namespace test_support {

PtyPeer::PtyPeer(int comNumber) {
  master_ = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (master_ < 0 || ::grantpt(master_) != 0 || ::unlockpt(master_) != 0) {
    throw std::runtime_error("cannot open a pseudo-terminal");
  }
  termios raw{};
  ::tcgetattr(master_, &raw);
  ::cfmakeraw(&raw);
  ::tcsetattr(master_, TCSANOW, &raw);
  slavePath_ = ::ptsname(master_);
  const std::string variable = "TIVLAN_COM" + std::to_string(comNumber);
  ::setenv(variable.c_str(), slavePath_.c_str(), 1);
}

PtyPeer::~PtyPeer() { HangUp(); }

void PtyPeer::HangUp() {
  if (master_ >= 0) {
    ::close(master_);
    master_ = -1;
  }
}

Bytes PtyPeer::ReadFrame(int timeoutMs) {
  Bytes frame;
  for (;;) {
    pollfd entry{master_, POLLIN, 0};
    if (::poll(&entry, 1, timeoutMs) <= 0 || (entry.revents & POLLIN) == 0) {
      return {};
    }
    uint8_t byte = 0;
    if (::read(master_, &byte, 1) != 1) {
      return {};
    }
    if (frame.empty() && byte != 0x01) {
      continue;
    }
    frame.push_back(byte);
    if (byte == 0x03) {
      return frame;
    }
  }
}

Bytes PtyPeer::ReadAvailable(int quietMs) {
  Bytes bytes;
  for (;;) {
    pollfd entry{master_, POLLIN, 0};
    if (::poll(&entry, 1, quietMs) <= 0 || (entry.revents & POLLIN) == 0) {
      return bytes;
    }
    uint8_t byte = 0;
    if (::read(master_, &byte, 1) != 1) {
      return bytes;
    }
    bytes.push_back(byte);
  }
}

void PtyPeer::Write(const Bytes& bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(master_, bytes.data() + done, bytes.size() - done);
    if (n <= 0) {
      throw std::runtime_error("write to the pseudo-terminal failed");
    }
    done += static_cast<std::size_t>(n);
  }
}

Bytes ReplyFrame(uint8_t sequence, uint8_t command, const std::string& data, const uint8_t (&status)[6]) {
  Bytes frame{0x01, static_cast<uint8_t>(data.size() + 0x2B), sequence, command};
  frame.reserve(data.size() + 17);
  frame.insert(frame.end(), data.begin(), data.end());
  frame.push_back(0x04);
  for (uint8_t s : status) {
    frame.push_back(static_cast<uint8_t>(s | 0x80));
  }
  frame.push_back(0x05);
  uint32_t sum = 0;
  for (std::size_t i = 1; i < frame.size(); ++i) {
    sum += frame[i];
  }
  for (int shift = 12; shift >= 0; shift -= 4) {
    frame.push_back(static_cast<uint8_t>(((sum >> shift) & 0x0F) + 0x30));
  }
  frame.push_back(0x03);
  return frame;
}

Bytes ReplyFrame(uint8_t sequence, uint8_t command, const std::string& data) {
  const uint8_t clear[6] = {};
  return ReplyFrame(sequence, command, data, clear);
}

std::string Hex(const Bytes& bytes) {
  std::string text;
  char piece[4];
  for (uint8_t b : bytes) {
    std::snprintf(piece, sizeof piece, "%02X ", b);
    text += piece;
  }
  if (!text.empty()) {
    text.pop_back();
  }
  return text;
}

Bytes FromHex(const std::string& text) {
  Bytes bytes;
  std::istringstream in(text);
  unsigned value = 0;
  while (in >> std::hex >> value) {
    bytes.push_back(static_cast<uint8_t>(value));
  }
  return bytes;
}

}  // namespace test_support
