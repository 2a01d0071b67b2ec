#include "support/no_real_ports.h"

#include <cstdlib>

namespace test_support {

const char* EmptyDeviceRoot() {
  // A missing folder lists no devices at all: no sysfs, no /dev.
  return "/nonexistent/tivlan-empty-device-root";
}

void KeepOffRealPorts() {
  ::setenv("TIVLAN_DEVICE_ROOT", EmptyDeviceRoot(), 1);
}

}  // namespace test_support
