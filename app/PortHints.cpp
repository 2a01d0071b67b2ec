/*
 * Builds the port list's tooltips from one listing of the devices, so that all of them describe
 * the same moment.
 */
#include "app/PortHints.h"
#include "text/com_name.h"

#include <algorithm>
#include <memory>

#include "i18n/catalogue.h"
#include "i18n/format.h"

namespace port_hints {

std::string Hint(int comNumber, const port_map::Target& target) {
  const std::string com = com_name::Name(comNumber);
  // A target that claims to lead somewhere but has no device name is shown as leading nowhere.
  if (!target.leads || target.device[0] == '\0') {
    return i18n::Format(i18n::Tr("{1} не ведёт ни к какому устройству"), {com});
  }
  std::string hint = com + " → " + target.device;
  if (!target.present) {
    hint += i18n::Tr(" (устройства нет)");
  } else if (!target.accessible) {
    hint += i18n::Tr(" (нет доступа)");
  }
  if (target.byId[0] != '\0') {
    hint += "\n";
    hint += target.byId;
  }
  return hint;
}

std::vector<std::string> Hints(int count) {
  const auto listing = std::make_unique<port_map::Listing>();
  port_map::ReadListing(*listing);
  std::vector<std::string> hints;
  // COM numbers start at 1 and the array at 0; a count of 0 or less gives no hints.
  for (int n = 1; n <= std::min(count, port_map::kComCount); ++n) {
    hints.push_back(Hint(n, listing->coms[n - 1]));
  }
  return hints;
}

}  // namespace port_hints
