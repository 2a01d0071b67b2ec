#include "support/no_real_ports.h"

#include <cstdlib>
#include <string>

namespace test_support {

const char* EmptyDeviceRoot() {
  // A missing folder lists no devices at all: no sysfs, no /dev.
  return "/nonexistent/tivlan-empty-device-root";
}

void KeepOffRealPorts() {
  ::setenv("TIVLAN_DEVICE_ROOT", EmptyDeviceRoot(), 1);
}

void NoComsFrom(int first) {
  for (int n = first; n <= 8; ++n) {
    ::setenv(("TIVLAN_COM" + std::to_string(n)).c_str(), "/nonexistent/tivlan-no-port", 1);
  }
}

}  // namespace test_support
