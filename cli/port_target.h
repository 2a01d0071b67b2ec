#pragma once
// What -p names: a COM port (mapped as the window maps it) or, on Linux, a
// device path, which is opened as it is.

#include <string>
#include <string_view>

namespace cli {

struct PortTarget {
  int comNumber = 0;       // COMn; 0 for a device path
  std::string devicePath;  // a device path given instead of a COM name; empty for COMn
};

// Whether this system can open the port as given; else error says why (a usage error).
bool ResolvePort(std::string_view given, PortTarget& target, std::string& error);

// What the port leads to: the device (COMn mapped, once per call), or "" when it leads nowhere.
std::string DeviceOf(const PortTarget& target);

// The one name of the device the port leads to, for telling two names of one
// device apart (symbolic links resolved, COMn mapped); "" when it leads nowhere.
std::string SameDeviceKey(const PortTarget& target);

}  // namespace cli
