#pragma once
// What -p names: a COM port (mapped as the window maps it) or, on Linux, a
// device path; and pointing the link's COM number at it.

#include <string>
#include <string_view>

namespace cli {

struct PortTarget {
  int comNumber = 0;       // the COM number the link opens
  std::string devicePath;  // a device path given instead of a COM name; empty for COMn
};

// Whether this system can open the port as given; else error says why (a usage error).
bool ResolvePort(std::string_view given, PortTarget& target, std::string& error);

// Makes the link's COM number lead to the target. Only this process is
// affected: each port has a process of its own.
void PointLinkAt(const PortTarget& target);

// What the port leads to, for the report: the device, or "" when it leads nowhere.
std::string DeviceOf(const PortTarget& target);

// The one name of the device the port leads to, for telling two names of one
// device apart (symbolic links resolved, COMn mapped); "" when it leads nowhere.
std::string SameDeviceKey(const PortTarget& target);

}  // namespace cli
