#include "app/PortHints.h"

namespace port_hints {

std::string Hint(int comNumber, const port_map::Target& target) {
  const std::string com = "COM" + std::to_string(comNumber);
  if (!target.leads || target.device[0] == '\0') {
    return com + " не ведёт ни к какому устройству";
  }
  std::string hint = com + " → " + target.device;
  if (!target.present) {
    hint += " (устройства нет)";
  } else if (!target.accessible) {
    hint += " (нет доступа)";
  }
  return hint;
}

}  // namespace port_hints
