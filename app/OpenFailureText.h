#pragma once
// What the operator is told when a port does not open, by the reason the link
// reports (the texts are header/operator_texts.h's table), the device and the
// baud rate filled in. And the one line for standard error, with the system's
// own words for the failure.

#include <cstdint>
#include <string>

#include "link/link.h"

namespace open_failure_text {

// The message box's text for the failure of COMn (comNumber); the device is
// named as the link names it, else as COMn.
std::string Message(int32_t comNumber, const OpenFailure& failure);

// "tivlan: COM3 (/dev/ttyUSB0) not opened at 19200 baud: permission denied: Permission denied (system code
// 13)"
std::string LogLine(int32_t comNumber, const OpenFailure& failure);

}  // namespace open_failure_text
