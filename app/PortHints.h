#pragma once
// The tooltip of each item of the port list: the device that COMn leads to,
// or that it leads nowhere, so that the operator sees which COM is the
// adapter just plugged in. The items themselves stay COM1 to COM8.
//
//   COMn leads to    device there   may open   tooltip
//   DEVICE           yes            yes        COMn → DEVICE
//   DEVICE           yes            no         COMn → DEVICE (нет доступа)
//   DEVICE           no             –          COMn → DEVICE (устройства нет)
//   nothing          –              –          COMn не ведёт ни к какому устройству
//
// An adapter with a /dev/serial/by-id name (vendor, model, serial number)
// has it on a second line: that name stays when its ttyUSB number shifts.

#include <string>
#include <vector>

#include "platform/port_map.h"

namespace port_hints {

std::string Hint(int comNumber, const port_map::Target& target);

// The tooltips of COM1 to COMcount (at most eight), from one reading of the machine's devices.
std::vector<std::string> Hints(int count);

}  // namespace port_hints
