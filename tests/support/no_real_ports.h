#pragma once
// Keeps a test off the machine's own serial ports: the COM mapping's device
// inventory is pointed at a folder that holds nothing, so a COM that no
// TIVLAN_COMn names leads nowhere and is never opened. Every pty that stands
// in for a printer (PtyPeer) does this; a test that opens ports without one
// calls it first.

namespace test_support {

// Sets TIVLAN_DEVICE_ROOT to an empty inventory.
void KeepOffRealPorts();

// COM first to COM8 lead to a path that does not exist, whatever the caller's environment named;
// the COMs below first are the test's own, for its stand-ins.
void NoComsFrom(int first);

// The folder KeepOffRealPorts points the inventory at (it does not exist).
const char* EmptyDeviceRoot();

}  // namespace test_support
