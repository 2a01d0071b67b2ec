// The COM mapping on Linux: the inventory read from sysfs and /dev below a
// root folder, the rules of port_map.cpp applied to it. Only directory
// listings, symlinks, the sysfs "type" files, stat() and access() are
// consulted; no device is ever opened.

#include "platform/port_map.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

namespace port_map {
namespace {

// folder + "/" + name.
std::string PathIn(const std::string& folder, const std::string& name) {
  std::string path = folder;
  path += '/';
  path += name;
  return path;
}

void Copy(char (&out)[kPathMax], const std::string& text) {
  std::snprintf(out, sizeof out, "%s", text.c_str());
}

std::vector<std::string> NamesIn(const std::string& folder) {
  std::vector<std::string> names;
  DIR* dir = ::opendir(folder.c_str());
  if (dir == nullptr) {
    return names;
  }
  while (const dirent* entry = ::readdir(dir)) {
    if (entry->d_name[0] != '.') {
      names.emplace_back(entry->d_name);
    }
  }
  ::closedir(dir);
  std::sort(names.begin(), names.end());
  return names;
}

// The number after prefix in name ("ttyUSB12" → 12); -1 when name is not prefix and digits.
int NumberAfter(const std::string& name, const char* prefix) {
  const std::size_t length = std::strlen(prefix);
  if (name.size() <= length || name.size() > length + 6 || name.compare(0, length, prefix) != 0) {
    return -1;
  }
  int number = 0;
  for (std::size_t i = length; i < name.size(); ++i) {
    if (name[i] < '0' || name[i] > '9') {
      return -1;
    }
    number = number * 10 + (name[i] - '0');
  }
  return number;
}

// Whether sysfs says a UART is behind the tty: its type file holds a number other than 0.
bool HasUart(const std::string& sysTty) {
  std::FILE* file = std::fopen((sysTty + "/type").c_str(), "re");
  if (file == nullptr) {
    return false;
  }
  int type = 0;
  const bool read = std::fscanf(file, "%d", &type) == 1;
  std::fclose(file);
  return read && type != 0;
}

std::string RootFolder(const char* root) {
  if (root == nullptr) {
    root = std::getenv("TIVLAN_DEVICE_ROOT");
  }
  std::string folder = root == nullptr || *root == '\0' ? "/" : root;
  while (!folder.empty() && folder.back() == '/') {
    folder.pop_back();  // "/" becomes "", so that paths read "/dev/..."
  }
  return folder;
}

struct Adapter {
  std::string device;
  std::string byId;  // the first /dev/serial/by-id link that leads to it; "" when none
};

// The adapters in their stable order: /dev/serial/by-id sorted by name (each
// named by the node it links to), then ttyUSB* and ttyACM* left over, by number.
std::vector<Adapter> Adapters(const std::string& root) {
  std::vector<Adapter> adapters;
  const auto add = [&adapters](const std::string& device, const std::string& byId) {
    for (const Adapter& known : adapters) {
      if (known.device == device) {
        return;
      }
    }
    adapters.push_back({device, byId});
  };
  const std::string byId = root + "/dev/serial/by-id";
  for (const auto& name : NamesIn(byId)) {
    char target[kPathMax] = {};
    const ssize_t length = ::readlink(PathIn(byId, name).c_str(), target, sizeof target - 1);
    if (length <= 0) {
      continue;
    }
    const char* slash = std::strrchr(target, '/');
    const std::string node = slash == nullptr ? target : slash + 1;
    if (!node.empty()) {
      add(PathIn(root + "/dev", node), PathIn(byId, name));
    }
  }
  const auto devNames = NamesIn(root + "/dev");
  for (const char* prefix : {"ttyUSB", "ttyACM"}) {
    std::vector<int> numbers;
    for (const auto& name : devNames) {
      const int number = NumberAfter(name, prefix);
      if (number >= 0) {
        numbers.push_back(number);
      }
    }
    std::sort(numbers.begin(), numbers.end());
    for (const int number : numbers) {
      add(PathIn(root + "/dev", prefix + std::to_string(number)), "");
    }
  }
  return adapters;
}

// device and its by-id name, with whether the node is there and this user may
// open it for reading and writing; nothing is opened.
void Describe(Target& target, const char* device, const char* byId) {
  target = Target{};
  Copy(target.device, device);
  Copy(target.byId, byId);
  target.leads = target.device[0] != '\0';
  struct stat node {};
  target.present = target.leads && ::stat(target.device, &node) == 0;
  target.accessible = target.present && ::access(target.device, R_OK | W_OK) == 0;
}

}  // namespace

void ReadInventory(const char* rootArgument, Inventory& inventory) {
  inventory = Inventory{};
  const std::string root = RootFolder(rootArgument);
  Copy(inventory.root, root);
  for (int n = 0; n < kComCount; ++n) {
    const std::string variable = "TIVLAN_COM" + std::to_string(n + 1);
    const char* value = std::getenv(variable.c_str());
    Copy(inventory.overrides[n], value == nullptr ? "" : value);
  }
  std::vector<int> uarts;
  const std::string sysTty = root + "/sys/class/tty";
  for (const auto& name : NamesIn(sysTty)) {
    const int number = NumberAfter(name, "ttyS");
    if (number >= 0 && HasUart(PathIn(sysTty, name))) {
      uarts.push_back(number);
    }
  }
  std::sort(uarts.begin(), uarts.end());
  for (const int number : uarts) {
    if (inventory.uartCount < kAdapterMax) {
      inventory.uarts[inventory.uartCount++] = number;
    }
  }
  for (const auto& adapter : Adapters(root)) {
    if (inventory.adapterCount < kAdapterMax) {
      Copy(inventory.adapterIds[inventory.adapterCount], adapter.byId);
      Copy(inventory.adapters[inventory.adapterCount++], adapter.device);
    }
  }
}

Target TargetOf(int comNumber) {
  Target target{};
  if (comNumber >= 1 && comNumber <= kComCount) {
    const auto inventory = std::make_unique<Inventory>();
    ReadInventory(nullptr, *inventory);
    const auto mapping = std::make_unique<Mapping>();
    Map(*inventory, *mapping);
    const char* device = mapping->coms[comNumber - 1];
    Describe(target, device, ByIdOf(*inventory, device));
  } else if (comNumber > kComCount) {
    const std::string variable = "TIVLAN_COM" + std::to_string(comNumber);
    const char* value = std::getenv(variable.c_str());
    Describe(target, value == nullptr ? "" : value, "");
  }
  return target;
}

void ReadListing(Listing& listing) {
  const auto inventory = std::make_unique<Inventory>();
  ReadInventory(nullptr, *inventory);
  const auto mapping = std::make_unique<Mapping>();
  Map(*inventory, *mapping);
  for (int n = 0; n < kComCount; ++n) {
    const char* device = mapping->coms[n];
    Describe(listing.coms[n], device, ByIdOf(*inventory, device));
  }
  listing.otherCount = 0;
  for (int i = 0; i < mapping->otherCount && i < kOtherMax; ++i) {
    const char* device = mapping->others[i];
    Describe(listing.others[listing.otherCount++], device, ByIdOf(*inventory, device));
  }
}

}  // namespace port_map
