// The COM mapping on Windows: COMn is the system's own \\.\COMn. Whether it
// is there comes from the DOS device names (QueryDosDevice); no port is
// opened, so whether this user may open it cannot be told beforehand and is
// taken to follow presence.

#include "platform/port_map.h"

#include <cstdio>
#include <cstring>

#include <windows.h>

#include "platform/com_name.h"

namespace port_map {
namespace {

bool Present(const char* dosName) {
  char target[kPathMax] = {};
  return ::QueryDosDeviceA(dosName, target, sizeof target) != 0;
}

// Every DOS device name, each ended by a NUL, the list by a second one.
char g_names[65536];

}  // namespace

Target TargetOf(int comNumber) {
  Target target{};
  if (comNumber < 1) {
    return target;
  }
  std::snprintf(target.device, sizeof target.device, "\\\\.\\COM%d", comNumber);
  target.leads = true;
  target.present = Present(target.device + 4);
  target.accessible = target.present;
  return target;
}

int OtherDevices(char (*out)[kPathMax], int max) {
  const DWORD length = ::QueryDosDeviceA(nullptr, g_names, sizeof g_names);
  int count = 0;
  for (DWORD at = 0; length > 0 && at < length && g_names[at] != '\0' && count < max && out != nullptr;) {
    const char* name = g_names + at;
    const int number = com_name::NumberOf(name);
    if (number > kComCount) {
      std::snprintf(out[count++], kPathMax, "\\\\.\\%s", name);
    }
    at += static_cast<DWORD>(std::strlen(name)) + 1;
  }
  return count;
}

}  // namespace port_map
