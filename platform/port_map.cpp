// The COM mapping's rules over an inventory of devices (see port_map.h).
// Nothing here reads the machine: ReadInventory does that, per platform.

#include "platform/port_map.h"

#include <cstdio>
#include <cstring>

namespace port_map {
namespace {

void Copy(char (&out)[kPathMax], const char* text) {
  std::snprintf(out, sizeof out, "%s", text);
}

bool LeadsTo(const Mapping& mapping, const char* device) {
  for (const auto& com : mapping.coms) {
    if (com[0] != '\0' && std::strcmp(com, device) == 0) {
      return true;
    }
  }
  return false;
}

void AddOther(Mapping& mapping, const char* device) {
  if (mapping.otherCount < static_cast<int>(sizeof mapping.others / sizeof mapping.others[0])) {
    Copy(mapping.others[mapping.otherCount++], device);
  }
}

// root + "/dev/ttyS<n>"; false when that does not fit a path.
bool UartDevice(const Inventory& inventory, int ttyNumber, char (&out)[kPathMax]) {
  char path[kPathMax + 32];
  const int written = std::snprintf(path, sizeof path, "%s/dev/ttyS%d", inventory.root, ttyNumber);
  if (written <= 0 || static_cast<std::size_t>(written) >= kPathMax) {
    out[0] = '\0';
    return false;
  }
  std::memcpy(out, path, static_cast<std::size_t>(written) + 1);
  return true;
}

}  // namespace

void Map(const Inventory& inventory, Mapping& mapping) {
  mapping = Mapping{};
  // 1. What the environment names.
  for (int n = 0; n < kComCount; ++n) {
    Copy(mapping.coms[n], inventory.overrides[n]);
  }
  // 2. A UART behind ttyS(n-1), unless the environment already names it for another COM.
  for (int i = 0; i < inventory.uartCount; ++i) {
    const int tty = inventory.uarts[i];
    char device[kPathMax];
    if (tty >= 0 && tty < kComCount && mapping.coms[tty][0] == '\0' && UartDevice(inventory, tty, device) &&
        !LeadsTo(mapping, device)) {
      Copy(mapping.coms[tty], device);
    }
  }
  // 3. The adapters, into the numbers left free, lowest first.
  int next = 0;
  for (int i = 0; i < inventory.adapterCount; ++i) {
    const char* adapter = inventory.adapters[i];
    if (LeadsTo(mapping, adapter)) {
      continue;  // the environment already names it
    }
    while (next < kComCount && mapping.coms[next][0] != '\0') {
      ++next;
    }
    if (next == kComCount) {
      break;
    }
    Copy(mapping.coms[next], adapter);
  }
  // What was found and is still not led to.
  for (int i = 0; i < inventory.uartCount; ++i) {
    char device[kPathMax];
    if (UartDevice(inventory, inventory.uarts[i], device) && !LeadsTo(mapping, device)) {
      AddOther(mapping, device);
    }
  }
  for (int i = 0; i < inventory.adapterCount; ++i) {
    if (!LeadsTo(mapping, inventory.adapters[i])) {
      AddOther(mapping, inventory.adapters[i]);
    }
  }
}

const char* ByIdOf(const Inventory& inventory, const char* device) {
  for (int i = 0; device != nullptr && device[0] != '\0' && i < inventory.adapterCount; ++i) {
    if (std::strcmp(inventory.adapters[i], device) == 0) {
      return inventory.adapterIds[i];
    }
  }
  return "";
}

}  // namespace port_map
