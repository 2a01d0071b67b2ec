#include "cli/ports_list.h"

#include <algorithm>
#include <string>
#include <vector>

#include "cli/console.h"
#include "cli/exit_codes.h"
#include "cli/port_result.h"
#include "cli/report.h"
#include "cli/utf8.h"
#include "platform/port_map.h"

namespace cli {
namespace {

// The state of a COM port as a result: no error when it may be opened.
PortResult Describe(int com, const port_map::Target& target) {
  PortResult result;
  result.port = "COM" + std::to_string(com);
  result.device = target.device;
  result.byId = target.byId;
  if (!target.leads || target.device[0] == '\0') {
    result.exitCode = exit_code::kPortFailed;
    result.message = "никуда не ведёт";
  } else if (!target.present) {
    result.exitCode = exit_code::kPortFailed;
    result.message = "устройства нет";
  } else if (!target.accessible) {
    result.exitCode = exit_code::kPortFailed;
    result.message = "нет доступа (пользователь должен входить в группу dialout)";
  }
  return result;
}

// The device as the text list shows it: the adapter's by-id name beside it.
std::string Shown(const std::string& device, const char* byId) {
  if (device.empty()) {
    return "—";
  }
  return byId[0] == '\0' ? device : device + " (" + byId + ")";
}

std::string Padded(const std::string& text, std::size_t width) {
  const std::size_t length = utf8::Length(text);
  return text + std::string(length < width ? width - length : 0, ' ');
}

}  // namespace

int ListPorts(bool json) {
  // One reading of the machine's devices serves the whole list.
  static port_map::Listing listing;
  port_map::ReadListing(listing);
  std::vector<PortResult> coms;
  std::vector<std::string> shown;
  std::size_t width = 1;
  for (int com = 1; com <= port_map::kComCount; ++com) {
    const port_map::Target& target = listing.coms[com - 1];
    coms.push_back(Describe(com, target));
    shown.push_back(Shown(coms.back().device, target.byId));
    width = std::max(width, utf8::Length(shown.back()));
  }
  for (std::size_t i = 0; i < coms.size(); ++i) {
    const PortResult& com = coms[i];
    if (json) {
      console::OutputLine(JsonObject(com));
      continue;
    }
    console::OutputLine(Padded(com.port, 6) + Padded(shown[i], width + 2) +
                        (com.exitCode == 0 ? "есть, доступен" : com.message));
  }
  // JSON Lines hold one object per COM; the other devices are listed for the eye (and for -p).
  const int otherCount = json ? 0 : listing.otherCount;
  if (otherCount > 0) {
    console::OutputLine("другие последовательные устройства (для -p):");
  }
  for (int i = 0; i < otherCount; ++i) {
    const port_map::Target& other = listing.others[i];
    console::OutputLine("  " + Shown(other.device, other.byId));
  }
  return exit_code::kDone;
}

}  // namespace cli
