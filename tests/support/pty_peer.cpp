/*
 * Plays the printer's end of a line over a pseudo-terminal. The constructor publishes the slave's
 * path in a COM variable, so it must run before the code under test looks that COM up. Reads and
 * writes then go through the master until HangUp closes it.
 */
#include "support/pty_peer.h"

#include "support/no_real_ports.h"

#include <cstdlib>
#include <stdexcept>

#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>  // NOLINT(modernize-deprecated-headers): posix_openpt, grantpt, ptsname
#include <termios.h>
#include <unistd.h>

namespace test_support {

PtyPeer::PtyPeer(int comNumber) {
  KeepOffRealPorts();  // the other COMs lead nowhere, never to the machine's ports
  master_ = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (master_ < 0 || ::grantpt(master_) != 0 || ::unlockpt(master_) != 0) {
    throw std::runtime_error("cannot open a pseudo-terminal");
  }
  // Without raw mode the terminal would act on control bytes, taking the closing 0x03 as an
  // interrupt, and echo input.
  termios raw{};
  ::tcgetattr(master_, &raw);
  ::cfmakeraw(&raw);
  ::tcsetattr(master_, TCSANOW, &raw);
  slavePath_ = ::ptsname(master_);
  const std::string variable = "TIVLAN_COM" + std::to_string(comNumber);
  ::setenv(variable.c_str(), slavePath_.c_str(), 1);
}

PtyPeer::~PtyPeer() {
  HangUp();
}

void PtyPeer::HangUp() {
  if (master_ >= 0) {
    ::close(master_);
    // Lets the destructor call this again without closing a reused descriptor.
    master_ = -1;
  }
}

// Bytes before the first 01 are dropped. The timeout applies to each byte, not the whole frame,
// and a frame cut short comes back empty.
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
  // A write may take just part of the bytes, so the rest is sent from where it stopped.
  while (done < bytes.size()) {
    const ssize_t n = ::write(master_, bytes.data() + done, bytes.size() - done);
    if (n <= 0) {
      throw std::runtime_error("write to the pseudo-terminal failed");
    }
    done += static_cast<std::size_t>(n);
  }
}

}  // namespace test_support
