#pragma once
// The port a job runs on, as its front end names it: COMn (the window's list,
// tivlan-cli -p COMn), or a device by itself (tivlan-cli -p /dev/ttyUSB0, or
// the device a front end already found behind COMn). A device is opened as it
// is; a COM number is turned into its device by the link, once per open.

#include <cstdint>
#include <string>

namespace job {

struct PortName {
  int32_t comNumber = 0;  // COMn; opened when device is empty
  std::string device;     // the device itself; "" for COMn
};

// Opens the port at baud: OpenPortDevice for a device, else OpenPort. Returns
// and fails as they do (LastOpenFailure says why).
int32_t OpenNamedPort(const PortName& port, int32_t baud);

}  // namespace job
