// Ports on Linux: COMn as the window maps it, or any device path.

#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <string>

#include "cli/port_target.h"
#include "platform/port_map.h"
#include "text/com_name.h"
#include "i18n/catalogue.h"
#include "i18n/format.h"

namespace cli {

bool ResolvePort(std::string_view given, PortTarget& target, std::string& error) {
  // Clears what an earlier call left, so that at most one of the two fields is set.
  target = {};
  target.comNumber = com_name::NumberOf(given);
  if (target.comNumber != 0) {
    return true;
  }
  // A zero byte would end the path early once it is passed on as a C string.
  if (given.find('/') == std::string_view::npos || given.find('\0') != std::string_view::npos) {
    error = i18n::Format(i18n::Tr("порт «{1}»: укажите COMn или путь к устройству (/dev/ttyUSB0)"), {given});
    return false;
  }
  // The limit includes the terminating zero, hence one byte less in the message.
  if (given.size() >= port_map::kPathMax) {
    error = i18n::Format(i18n::Tr("порт: путь к устройству длиннее {1} байт"), {std::to_string(port_map::kPathMax - 1)});
    return false;
  }
  target.devicePath = given;
  return true;
}

std::string DeviceOf(const PortTarget& target) {
  if (!target.devicePath.empty()) {
    return target.devicePath;
  }
  return port_map::TargetOf(target.comNumber).device;
}

// A symbolic link to /dev/ttyUSB0 and /dev/ttyUSB0 itself both give /dev/ttyUSB0, so comparing
// keys shows that they are one device.
std::string SameDeviceKey(const PortTarget& target) {
  std::string device = DeviceOf(target);
  if (device.empty()) {
    return {};
  }
  char resolved[PATH_MAX];
  if (::realpath(device.c_str(), resolved) != nullptr) {
    return resolved;
  }
  return device;  // a device that is not there is still itself
}

}  // namespace cli
