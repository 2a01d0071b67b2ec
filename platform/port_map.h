#pragma once
// Which device each of the eight COM names leads to, decided without opening
// any device.
//
// On Linux, in this order:
//   1. COMn leads to TIVLAN_COMn when that variable is set and not empty.
//   2. Otherwise to /dev/ttyS(n-1) when a UART is behind it: its sysfs
//      "type" (/sys/class/tty/ttyS(n-1)/type) is not 0. Most laptops list
//      ttyS0..ttyS31 with no hardware behind any of them.
//   3. The COM numbers still free take the USB and ACM adapters present, in
//      a stable order: the /dev/serial/by-id names sorted, then any
//      /dev/ttyUSB* and then /dev/ttyACM* left over, by number.
//   4. A COM left over leads nowhere; opening it reports "not found".
// The inventory is read below a root folder: "/" unless TIVLAN_DEVICE_ROOT
// names another (a fake tree, for tests). Paths found there keep the root in
// front, so that what is named is also what would be opened.
//
// On Windows COMn is the system's own \\.\COMn; whether it is present comes
// from QueryDosDevice.

#include <cstddef>

namespace port_map {

inline constexpr int kComCount = 8;
inline constexpr std::size_t kPathMax = 256;

struct Target {
  char device[kPathMax];  // what COMn leads to; "" when it leads nowhere
  // The adapter's name in /dev/serial/by-id (vendor, model, serial number),
  // which stays when its ttyUSB number shifts; "" when it has none.
  char byId[kPathMax];
  bool leads;       // device is not empty
  bool present;     // the device node exists
  bool accessible;  // this user may open it for reading and writing (access(2))
};

// COMn on this machine, n from 1 to 8 (beyond: only TIVLAN_COMn counts).
// Reads the whole inventory: to show every COM, read one Listing instead.
Target TargetOf(int comNumber);

inline constexpr int kAdapterMax = 64;
inline constexpr int kOtherMax = 2 * kAdapterMax;

// Every COM and the serial devices found that no COM leads to, from one
// reading of the inventory.
struct Listing {
  Target coms[kComCount];  // COM1 to COM8
  Target others[kOtherMax];
  int otherCount;
};

// Fills listing from this machine's inventory, read once.
void ReadListing(Listing& listing);

// ---- The rules themselves, on an inventory: a pure function, for tests. ----

struct Inventory {
  // TIVLAN_COMn for n = 1..8; "" when unset.
  char overrides[kComCount][kPathMax];
  // The UARTs found: ttyS numbers whose sysfs type is not 0, ascending.
  int uarts[kAdapterMax];
  int uartCount;
  // The USB and ACM adapters, in their stable order.
  char adapters[kAdapterMax][kPathMax];
  // For each adapter, the /dev/serial/by-id link that leads to it; "" when none does.
  char adapterIds[kAdapterMax][kPathMax];
  int adapterCount;
  // The root the paths were read below, without a trailing slash ("" for "/").
  char root[kPathMax];
};

struct Mapping {
  char coms[kComCount][kPathMax];  // "" when COMn leads nowhere
  char others[kOtherMax][kPathMax];
  int otherCount;
};

// Applies the rules to an inventory; nothing is read or opened.
void Map(const Inventory& inventory, Mapping& mapping);

// The /dev/serial/by-id name of the adapter at device; "" when device is no
// adapter of the inventory or has no such name.
const char* ByIdOf(const Inventory& inventory, const char* device);

// Reads this machine's inventory below root (nullptr: TIVLAN_DEVICE_ROOT, else "/").
void ReadInventory(const char* root, Inventory& inventory);

}  // namespace port_map
