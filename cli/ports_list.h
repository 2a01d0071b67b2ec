#pragma once
// tivlan-cli ports: where COM1 to COM8 lead, whether the device is there and
// may be opened by this user (nothing is opened), and the other serial
// devices found.

namespace cli {

// Prints the list, or with json one JSON object per COM, then one per other
// device (port null): port, device, present, accessible, error. Returns the
// exit code (0).
int ListPorts(bool json);

}  // namespace cli
