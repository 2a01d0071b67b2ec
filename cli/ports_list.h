#pragma once
// tivlan-cli ports: where COM1 to COM8 lead, whether the device is there and
// may be opened by this user (nothing is opened), and the other serial
// devices found. With --probe, each COM whose device this user may open is
// opened briefly: whether a printer answers there, and at which rate.

#include <cstdint>

namespace cli {

// Prints the list, or with json one JSON object per COM, then one per other
// device (port null): port, device, present, accessible, error; with probe,
// printer_baud for each COM too (null when no printer answered or it was not
// probed). Returns the exit code (0).
int ListPorts(bool json, bool probe, int probeWaitMs);

}  // namespace cli
