// The COM mapping on Linux: the inventory read from sysfs and /dev below a
// root folder, the rules of port_map.cpp applied to it. Only directory
// listings, symlinks, the sysfs "type" files, stat() and access() are
// consulted; no device is ever opened.

#include "platform/port_map.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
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

// The adapters in their stable order: /dev/serial/by-id sorted by name (each
// named by the node it links to), then ttyUSB* and ttyACM* left over, by number.
std::vector<std::string> Adapters(const std::string& root) {
  std::vector<std::string> adapters;
  const auto add = [&adapters](const std::string& device) {
    if (std::find(adapters.begin(), adapters.end(), device) == adapters.end()) {
      adapters.push_back(device);
    }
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
      add(PathIn(root + "/dev", node));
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
      add(PathIn(root + "/dev", prefix + std::to_string(number)));
    }
  }
  return adapters;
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
      Copy(inventory.adapters[inventory.adapterCount++], adapter);
    }
  }
}

Target TargetOf(int comNumber) {
  Target target{};
  if (comNumber >= 1 && comNumber <= kComCount) {
    Inventory inventory;
    ReadInventory(nullptr, inventory);
    Mapping mapping;
    Map(inventory, mapping);
    Copy(target.device, mapping.coms[comNumber - 1]);
  } else if (comNumber > kComCount) {
    const std::string variable = "TIVLAN_COM" + std::to_string(comNumber);
    const char* value = std::getenv(variable.c_str());
    Copy(target.device, value == nullptr ? "" : value);
  }
  target.leads = target.device[0] != '\0';
  struct stat node {};
  target.present = target.leads && ::stat(target.device, &node) == 0;
  target.accessible = target.present && ::access(target.device, R_OK | W_OK) == 0;
  return target;
}

int OtherDevices(char (*out)[kPathMax], int max) {
  Inventory inventory;
  ReadInventory(nullptr, inventory);
  Mapping mapping;
  Map(inventory, mapping);
  int count = 0;
  for (; count < mapping.otherCount && count < max && out != nullptr; ++count) {
    std::snprintf(out[count], kPathMax, "%s", mapping.others[count]);
  }
  return count;
}

}  // namespace port_map
