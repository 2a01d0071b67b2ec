// Ports on Windows: COMn, the system's own COM port.

#include <string>

#include "cli/port_target.h"
#include "text/com_name.h"
#include "i18n/catalogue.h"
#include "i18n/format.h"

namespace cli {

bool ResolvePort(std::string_view given, PortTarget& target, std::string& error) {
  target = {};
  target.comNumber = com_name::NumberOf(given);
  if (target.comNumber == 0) {
    error = i18n::Format(i18n::Tr("порт «{1}»: на Windows укажите COMn (COM1 … COM255)"), {given});
    return false;
  }
  return true;
}

std::string DeviceOf(const PortTarget& target) {
  return com_name::Name(target.comNumber, com_name::Form::kDevice);
}

std::string SameDeviceKey(const PortTarget& target) {
  return DeviceOf(target);  // COMn and \\.\COMn are one number
}

}  // namespace cli
