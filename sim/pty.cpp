/*
 * Creates the pseudo-terminal, sets it to raw mode and answers questions about its state. Open
 * goes step by step from the master to the slave path, the held slave and its settings, and a
 * failing step closes what was opened so far. The queries return 0 when the line is closed or
 * cannot be asked.
 */
#include "sim/pty.h"

#include <fcntl.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "sim/line_speed.h"

namespace sim {
namespace {

// Reads errno, so it has to run before Close(), whose own calls may overwrite it.
std::string Failed(const char* what) {
  return std::string(what) + ": " + std::strerror(errno);
}

}  // namespace

Pty::~Pty() {
  Close();
}

bool Pty::Open(std::string& error) {
  master_ = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (master_ < 0) {
    error = Failed("posix_openpt");
    return false;
  }
  if (grantpt(master_) != 0 || unlockpt(master_) != 0) {
    error = Failed("grantpt/unlockpt");
    Close();
    return false;
  }
  std::array<char, 128> name{};
  if (ptsname_r(master_, name.data(), name.size()) != 0) {
    error = Failed("ptsname_r");
    Close();
    return false;
  }
  slavePath_ = name.data();
  heldSlave_ = open(slavePath_.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (heldSlave_ < 0) {
    error = Failed(("open " + slavePath_).c_str());
    Close();
    return false;
  }
  termios tio{};
  if (tcgetattr(heldSlave_, &tio) != 0) {
    error = Failed("tcgetattr");
    Close();
    return false;
  }
  // Raw mode turns off echo, line editing, newline translation and signal characters, which would
  // otherwise alter binary frames or send them back.
  cfmakeraw(&tio);
  if (tcsetattr(heldSlave_, TCSANOW, &tio) != 0) {
    error = Failed("tcsetattr");
    Close();
    return false;
  }
  // Non-blocking so that a reply nobody reads can never stall the stand-in.
  const int flags = fcntl(master_, F_GETFL);
  if (flags < 0 || fcntl(master_, F_SETFL, flags | O_NONBLOCK) != 0) {
    error = Failed("fcntl O_NONBLOCK");
    Close();
    return false;
  }
  return true;
}

void Pty::Close() {
  if (heldSlave_ >= 0) {
    close(heldSlave_);
  }
  if (master_ >= 0) {
    close(master_);
  }
  // Resetting both makes a second Close harmless, as when the destructor follows an explicit call.
  heldSlave_ = -1;
  master_ = -1;
}

long Pty::BaudRate() const {
  termios tio{};
  if (master_ < 0 || tcgetattr(master_, &tio) != 0) {
    return 0;
  }
  // termios holds a speed constant such as B9600, which need not equal the number, hence the
  // translation.
  return BaudOf(cfgetospeed(&tio));
}

int Pty::Unread() const {
  int count = 0;
  if (heldSlave_ < 0 || ioctl(heldSlave_, FIONREAD, &count) != 0) {
    return 0;
  }
  return count;
}

}  // namespace sim
