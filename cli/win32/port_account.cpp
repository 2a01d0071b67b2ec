// The channel to the run on Windows: an inherited pipe handle the variable names.

#include "cli/port_account.h"

#include <windows.h>

#include <cstdlib>

namespace cli::port_account {
namespace {

HANDLE ChannelHandle() {
  char text[32] = {};
  const DWORD length = ::GetEnvironmentVariableA(kChannelVariable, text, sizeof text);
  // 0 means unset or empty; a value too long returns the size it needs, terminator included, so 32
  // or more means nothing usable was copied.
  if (length == 0 || length >= sizeof text) {
    return nullptr;
  }
  char* end = nullptr;
  const unsigned long long value = std::strtoull(text, &end, 10);
  if (*end != '\0' || value == 0) {
    return nullptr;
  }
  const auto handle = reinterpret_cast<HANDLE>(static_cast<uintptr_t>(value));
  return ::GetFileType(handle) == FILE_TYPE_PIPE ? handle : nullptr;
}

}  // namespace

void SendBytes(const Bytes& bytes) {
  // Looked up once, at the first call: later changes to the variable go unnoticed, and without a
  // pipe every call drops its bytes.
  static const HANDLE handle = ChannelHandle();
  if (handle == nullptr) {
    return;
  }
  DWORD written = 0;
  (void)::WriteFile(handle, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
}

}  // namespace cli::port_account
