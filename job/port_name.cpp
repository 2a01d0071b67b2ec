/*
 * Opens a job's port; a non-empty device wins and comNumber is then ignored.
 */
#include "job/port_name.h"

#include "link/link.h"

namespace job {

int32_t OpenNamedPort(const PortName& port, int32_t baud) {
  if (!port.device.empty()) {
    return OpenPortDevice(port.device.c_str(), baud);
  }
  return OpenPort(port.comNumber, baud);
}

}  // namespace job
