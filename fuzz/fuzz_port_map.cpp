// The COM mapping over random device inventories: the rules alone
// (port_map::Map on an inventory built from the input), and the whole reading
// of a machine (sysfs types, /dev nodes, /dev/serial/by-id links, TIVLAN_COMn)
// from a fake tree below TIVLAN_DEVICE_ROOT. Whatever the inventory: at most
// eight COMs, no device found led to twice, an override always wins, nothing
// found lost, the same inventory the same mapping, and no device opened
// (watched with inotify on the tree's /dev). A broken rule aborts.
//
// Input: m, then per mode:
//   m even: the rules alone. Per COM one byte o (o & 1: an override, o >> 1
//     picks its path); u, then u % 13 UART numbers (bytes, minus 4); a, then
//     a % 24 adapters (bytes picking the path); r: the root (0 "", 1 a folder,
//     2 one so long that a path below it no longer fits).
//   m odd: a tree. Per COM one byte o as above; u, then u % 13 bytes (ttyS
//     number = b % 40, type = b >> 6: 0 no UART, or 1-3); a, then a % 16 bytes
//     (b & 1: ttyACM, else ttyUSB; number (b >> 1) % 12; bit 6: also a by-id
//     link; bit 7: only the link, no node).

#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <string>
#include <string_view>

#include "platform/port_map.h"

namespace {

using port_map::Inventory;
using port_map::kComCount;
using port_map::kPathMax;
using port_map::Mapping;

[[noreturn]] void Broken(const char* rule) {
  std::fprintf(stderr, "\nport map: %s\n", rule);
  std::abort();
}
void Check(bool holds, const char* rule) {
  if (!holds) {
    Broken(rule);
  }
}

struct Input {
  const uint8_t* at;
  std::size_t left;
  uint8_t Next() {
    if (left == 0) {
      return 0;
    }
    --left;
    return *at++;
  }
};

// Paths that collide with each other on purpose: overrides naming an adapter, a UART, a pty.
void PathOf(uint8_t pick, const char* root, char (&out)[kPathMax]) {
  switch (pick % 5) {
    case 0:
      std::snprintf(out, sizeof out, "%s/dev/ttyUSB%d", root, (pick >> 3) % 6);
      break;
    case 1:
      std::snprintf(out, sizeof out, "%s/dev/ttyACM%d", root, (pick >> 3) % 4);
      break;
    case 2:
      std::snprintf(out, sizeof out, "%s/dev/ttyS%d", root, (pick >> 3) % 10);
      break;
    case 3:
      std::snprintf(out, sizeof out, "/dev/pts/%d", (pick >> 3) % 4);
      break;
    default:
      std::snprintf(out, sizeof out, "%s/dev/serial/by-id/usb-%d", root, (pick >> 3) % 3);
      break;
  }
}

// An adapter's node: b & 1 ttyACM, else ttyUSB, numbered (b >> 1) % 12.
void AdapterPath(uint8_t b, const char* root, char (&out)[kPathMax]) {
  std::snprintf(out, sizeof out, "%s/dev/%s%d", root, (b & 1) != 0 ? "ttyACM" : "ttyUSB", (b >> 1) % 12);
}

bool Same(const char* a, const char* b) {
  return std::strcmp(a, b) == 0;
}

int IndexOf(const char (*list)[kPathMax], int count, const char* device) {
  for (int i = 0; i < count; ++i) {
    if (Same(list[i], device)) {
      return i;
    }
  }
  return -1;
}

// What must hold for the mapping of any inventory (adapters and UARTs unique, as read).
void CheckMapping(const Inventory& inventory, const Mapping& mapping) {
  Inventory scratch = inventory;
  Mapping again;
  std::memset(&again, 0x5A, sizeof again);  // whatever it held before
  port_map::Map(scratch, again);
  Check(std::memcmp(&again, &mapping, sizeof mapping) == 0, "the same inventory mapped two ways");
  Check(std::memcmp(&scratch, &inventory, sizeof inventory) == 0, "the mapping changed its inventory");

  int free = 0;
  for (int n = 0; n < kComCount; ++n) {
    const char* com = mapping.coms[n];
    Check(::strnlen(com, kPathMax) < kPathMax, "a COM's device unterminated");
    if (inventory.overrides[n][0] != '\0') {
      Check(Same(com, inventory.overrides[n]), "an override lost");
      continue;
    }
    if (com[0] == '\0') {
      ++free;
      continue;
    }
    // A device the rules chose: found in the inventory, and led to by no other COM.
    for (int k = 0; k < kComCount; ++k) {
      Check(k == n || !Same(mapping.coms[k], com), "a device led to twice");
    }
    char uart[kPathMax + 16];
    std::snprintf(uart, sizeof uart, "%s/dev/ttyS%d", inventory.root, n);
    const bool isItsUart = Same(com, uart);
    const bool isAdapter = IndexOf(inventory.adapters, inventory.adapterCount, com) >= 0;
    Check(isItsUart || isAdapter, "a COM leads to a device not found");
    if (isItsUart) {
      bool found = false;
      for (int i = 0; i < inventory.uartCount; ++i) {
        found = found || inventory.uarts[i] == n;
      }
      Check(found, "a COM leads to a ttyS with no UART");
    }
  }
  // Nothing found is lost: each adapter is led to or listed among the others;
  // one is left over only when every COM is taken.
  for (int i = 0; i < inventory.adapterCount; ++i) {
    const char* adapter = inventory.adapters[i];
    const bool led = IndexOf(mapping.coms, kComCount, adapter) >= 0;
    const bool listed = IndexOf(mapping.others, mapping.otherCount, adapter) >= 0;
    Check(led != listed, "an adapter both led to and listed, or lost");
    Check(led || free == 0, "an adapter left over while a COM is free");
  }
  for (int i = 0; i < mapping.otherCount; ++i) {
    Check(IndexOf(mapping.coms, kComCount, mapping.others[i]) < 0, "a device listed as other is led to");
    Check(IndexOf(mapping.others, i, mapping.others[i]) < 0, "a device listed twice");
  }
}

// ---- the rules alone ----

Inventory g_inventory;
Mapping g_mapping;

void RulesAlone(Input& in) {
  g_inventory = Inventory{};
  uint8_t overrides[kComCount];
  for (uint8_t& o : overrides) {
    o = in.Next();
  }
  const int uarts = in.Next() % 13;
  int last = -100;
  for (int i = 0; i < uarts; ++i) {
    const int number = in.Next() - 4;
    if (number > last) {  // ascending and unique, as read from sysfs
      g_inventory.uarts[g_inventory.uartCount++] = number;
      last = number;
    }
  }
  const int adapters = in.Next() % 24;
  uint8_t adapterPicks[24];
  for (int i = 0; i < adapters; ++i) {
    adapterPicks[i] = in.Next();
  }
  switch (in.Next() % 3) {
    case 0:
      break;
    case 1:
      std::snprintf(g_inventory.root, sizeof g_inventory.root, "/tmp/devices");
      break;
    default:
      std::memset(g_inventory.root, 'r', kPathMax - 8);
      g_inventory.root[0] = '/';
      g_inventory.root[kPathMax - 8] = '\0';
      break;
  }
  for (int n = 0; n < kComCount; ++n) {
    if ((overrides[n] & 1) != 0) {
      PathOf(static_cast<uint8_t>(overrides[n] >> 1), g_inventory.root, g_inventory.overrides[n]);
    }
  }
  for (int i = 0; i < adapters; ++i) {
    char path[kPathMax];
    AdapterPath(adapterPicks[i], g_inventory.root, path);
    if (IndexOf(g_inventory.adapters, g_inventory.adapterCount, path) < 0) {  // unique, as read
      std::memcpy(g_inventory.adapters[g_inventory.adapterCount++], path, kPathMax);
    }
  }
  port_map::Map(g_inventory, g_mapping);
  CheckMapping(g_inventory, g_mapping);
}

// ---- a tree read as a machine ----

// The fake tree's folder, made once per process and removed when it ends.
struct TreeFolder {
  std::string path;
  TreeFolder() {
    char name[] = "/tmp/tivlan-fuzz-port-map-XXXXXX";
    if (::mkdtemp(name) == nullptr) {
      Broken("no folder for the fake tree");
    }
    path = name;
  }
  ~TreeFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path, ignored);
  }
  TreeFolder(const TreeFolder&) = delete;
  TreeFolder& operator=(const TreeFolder&) = delete;
};

const std::string& TreeRoot() {
  static const TreeFolder folder;
  return folder.path;
}

// root followed by the parts, as one path.
std::string Below(const std::string& root, std::initializer_list<std::string_view> parts) {
  std::string path = root;
  for (const std::string_view part : parts) {
    path += part;
  }
  return path;
}

void WriteFile(const std::string& path, const std::string& text) {
  std::ofstream out(path);
  out << text;
}

void Tree(Input& in) {
  namespace fs = std::filesystem;
  const std::string& root = TreeRoot();
  std::error_code ignored;
  fs::remove_all(root + "/dev", ignored);
  fs::remove_all(root + "/sys", ignored);
  fs::create_directories(root + "/dev/serial/by-id");
  fs::create_directories(root + "/sys/class/tty");

  uint8_t overrides[kComCount];
  for (uint8_t& o : overrides) {
    o = in.Next();
  }
  const int uarts = in.Next() % 13;
  for (int i = 0; i < uarts; ++i) {
    const uint8_t b = in.Next();
    const std::string tty = Below("ttyS", {std::to_string(b % 40)});
    fs::create_directories(Below(root, {"/sys/class/tty/", tty}));
    WriteFile(Below(root, {"/sys/class/tty/", tty, "/type"}), Below(std::to_string(b >> 6), {"\n"}));
    WriteFile(Below(root, {"/dev/", tty}), "");
  }
  const int adapters = in.Next() % 16;
  for (int i = 0; i < adapters; ++i) {
    const uint8_t b = in.Next();
    char path[kPathMax];
    AdapterPath(b, "", path);
    const std::string node = path + 5;  // after "/dev/"
    if ((b & 0x80) == 0) {
      WriteFile(Below(root, {"/dev/", node}), "");
    }
    if ((b & 0xC0) != 0) {
      fs::create_symlink(Below("../../", {node}),
                         Below(root, {"/dev/serial/by-id/usb-adapter-", std::to_string(i)}), ignored);
    }
  }
  for (int n = 0; n < kComCount; ++n) {
    const std::string variable = "TIVLAN_COM" + std::to_string(n + 1);
    if ((overrides[n] & 1) != 0) {
      char path[kPathMax];
      PathOf(static_cast<uint8_t>(overrides[n] >> 1), root.c_str(), path);
      ::setenv(variable.c_str(), path, 1);
    } else {
      ::unsetenv(variable.c_str());
    }
  }
  ::setenv("TIVLAN_DEVICE_ROOT", root.c_str(), 1);

  // Every open below /dev is seen: a device node must never be one.
  const int watch = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  Check(watch >= 0, "no inotify");
  (void)::inotify_add_watch(watch, (root + "/dev").c_str(), IN_OPEN);
  (void)::inotify_add_watch(watch, (root + "/dev/serial/by-id").c_str(), IN_OPEN);

  port_map::ReadInventory(nullptr, g_inventory);
  port_map::Map(g_inventory, g_mapping);
  CheckMapping(g_inventory, g_mapping);
  Inventory again;
  port_map::ReadInventory(root.c_str(), again);
  Check(std::memcmp(&again, &g_inventory, sizeof again) == 0, "the same tree read two ways");
  for (int n = 1; n <= kComCount; ++n) {
    const port_map::Target target = port_map::TargetOf(n);
    Check(Same(target.device, g_mapping.coms[n - 1]), "TargetOf and the mapping disagree");
    Check(target.leads == (target.device[0] != '\0'), "a COM leads nowhere but says it does");
  }

  alignas(inotify_event) char events[4096];
  for (;;) {
    const ssize_t got = ::read(watch, events, sizeof events);
    if (got <= 0) {
      break;
    }
    for (ssize_t at = 0; at < got;) {
      const auto* event = reinterpret_cast<const inotify_event*>(events + at);
      Check((event->mask & IN_ISDIR) != 0 || event->len == 0, "a device node was opened");
      at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
    }
  }
  ::close(watch);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  Input in{data, size};
  if ((in.Next() & 1) == 0) {
    RulesAlone(in);
  } else {
    Tree(in);
  }
  return 0;
}
