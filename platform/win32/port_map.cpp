// The COM mapping on Windows: COMn is the system's own \\.\COMn. Whether it
// is there comes from the DOS device names (QueryDosDevice); no port is
// opened, so whether this user may open it cannot be told beforehand and is
// taken to follow presence.

#include "platform/port_map.h"

#include <cstdio>
#include <cstring>

#include <windows.h>

#include "text/com_name.h"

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
  std::snprintf(target.device, sizeof target.device, "%s",
                com_name::Format(comNumber, com_name::Form::kDevice).text);
  target.leads = true;
  target.present = Present(target.device + 4);
  target.accessible = target.present;
  return target;
}

void ReadListing(Listing& listing) {
  // Asking the system for one DOS name is cheap: each COM asks for its own.
  for (int n = 0; n < kComCount; ++n) {
    listing.coms[n] = TargetOf(n + 1);
  }
  // Those beyond COM8, from one list of every DOS device name.
  listing.otherCount = 0;
  const DWORD length = ::QueryDosDeviceA(nullptr, g_names, sizeof g_names);
  for (DWORD at = 0; length > 0 && at < length && g_names[at] != '\0' && listing.otherCount < kOtherMax;) {
    const char* name = g_names + at;
    if (com_name::NumberOf(name) > kComCount) {
      Target& other = listing.others[listing.otherCount++];
      other = Target{};
      std::snprintf(other.device, sizeof other.device, "\\\\.\\%s", name);
      other.leads = true;
      other.present = true;
      other.accessible = true;
    }
    at += static_cast<DWORD>(std::strlen(name)) + 1;
  }
}

}  // namespace port_map
