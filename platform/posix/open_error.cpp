// Why a port did not open, from errno: the one place where POSIX error codes
// become the platform's reasons.

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/comm.h"

namespace comm {
namespace {

struct ErrnoReason {
  int code;
  OpenReason reason;
};

constexpr ErrnoReason kReasons[] = {
    {ENOENT, OpenReason::NotFound},   // no such path
    {ENODEV, OpenReason::NotFound},   // a node with no driver behind it
    {ENXIO, OpenReason::NotFound},    // a node whose device is gone (an adapter unplugged)
    {ENOTDIR, OpenReason::NotFound},  // a part of the path is a plain file
    {EACCES, OpenReason::PermissionDenied},
    {EPERM, OpenReason::PermissionDenied},
    {EBUSY, OpenReason::Busy},              // held with TIOCEXCL by another program
    {EWOULDBLOCK, OpenReason::Busy},        // flock: another open holds the lock
    {ENOTTY, OpenReason::NotSerial},        // no terminal: a plain file, a pipe
    {EISDIR, OpenReason::NotSerial},        // a folder
    {EINVAL, OpenReason::SettingsRefused},  // tcsetattr or cfset*speed refused a setting
    {EIO, OpenReason::IoError},
};
static_assert(EWOULDBLOCK == EAGAIN, "one entry covers both names of the lock's refusal");

// strerror_r comes in two shapes (XSI returns int, GNU returns the text).
[[maybe_unused]] const char* TextOf(int result, const char* buffer) {
  return result == 0 ? buffer : "";
}
[[maybe_unused]] const char* TextOf(const char* result, const char* /*buffer*/) {
  return result;
}

}  // namespace

OpenReason ReasonOf(int32_t systemCode) {
  for (const auto& entry : kReasons) {
    if (entry.code == systemCode) {
      return entry.reason;
    }
  }
  return OpenReason::Other;
}

int32_t LastSystemCode() {
  return errno;
}

void RecordFailure(OpenError& error, OpenReason reason, int32_t systemCode) {
  error.reason = reason;
  error.systemCode = systemCode;
  error.systemText[0] = '\0';
  if (systemCode != 0) {
    char buffer[kOpenTextMax] = {};
    const char* text = TextOf(::strerror_r(systemCode, buffer, sizeof buffer), buffer);
    std::snprintf(error.systemText, sizeof error.systemText, "%s", text);
  }
}

}  // namespace comm
