#include "cli/ports_list.h"

#include <algorithm>
#include <string>
#include <vector>

#include "cli/console.h"
#include "cli/exit_codes.h"
#include "cli/json.h"
#include "cli/port_result.h"
#include "cli/report.h"
#include "header/utf8.h"
#include "platform/port_map.h"

namespace cli {
namespace {

struct PortState {
  std::string port;    // "COMn"; "" for a device no COM leads to
  std::string device;  // "" when the COM leads nowhere
  std::string byId;    // the adapter's /dev/serial/by-id name; "" when it has none
  bool present = false;
  bool accessible = false;
  std::string problem;  // "" when it may be opened
};

// The state of a device, behind COMn (com > 0) or behind none (com 0).
PortState Describe(int com, const port_map::Target& target) {
  PortState state;
  state.port = com > 0 ? "COM" + std::to_string(com) : "";
  state.device = target.device;
  state.byId = target.byId;
  state.present = target.leads && target.present;
  state.accessible = state.present && target.accessible;
  if (!target.leads || target.device[0] == '\0') {
    state.problem = "никуда не ведёт";
  } else if (!target.present) {
    state.problem = "устройства нет";
  } else if (!target.accessible) {
    state.problem = "нет доступа (пользователь должен входить в группу dialout)";
  }
  return state;
}

std::string Json(const PortState& state) {
  const auto text = [](const std::string& value) {
    return value.empty() ? std::string("null") : json::Quote(value);
  };
  return "{\"port\":" + text(state.port) + ",\"device\":" + text(state.device) +
         ",\"by_id\":" + text(state.byId) + ",\"present\":" + (state.present ? "true" : "false") +
         ",\"accessible\":" + (state.accessible ? "true" : "false") + ",\"error\":" +
         JsonError(state.problem.empty() ? 0 : exit_code::kPortFailed, error_kind::kPort, state.problem) +
         "}";
}

// The device as the text list shows it: the adapter's by-id name beside it.
std::string Shown(const PortState& state) {
  if (state.device.empty()) {
    return "—";
  }
  return state.byId.empty() ? state.device : state.device + " (" + state.byId + ")";
}

std::string Padded(const std::string& text, std::size_t width) {
  const std::size_t length = header::utf8::Length(text);
  return text + std::string(length < width ? width - length : 0, ' ');
}

}  // namespace

int ListPorts(bool json) {
  // One reading of the machine's devices serves the whole list.
  static port_map::Listing listing;
  port_map::ReadListing(listing);
  std::vector<PortState> coms;
  std::size_t width = 1;
  for (int com = 1; com <= port_map::kComCount; ++com) {
    coms.push_back(Describe(com, listing.coms[com - 1]));
    width = std::max(width, header::utf8::Length(Shown(coms.back())));
  }
  for (const PortState& com : coms) {
    if (json) {
      console::OutputLine(Json(com));
      continue;
    }
    console::OutputLine(Padded(com.port, 6) + Padded(Shown(com), width + 2) +
                        (com.problem.empty() ? "есть, доступен" : com.problem));
  }
  if (!json && listing.otherCount > 0) {
    console::OutputLine("другие последовательные устройства (для -p):");
  }
  for (int i = 0; i < listing.otherCount; ++i) {
    const PortState other = Describe(0, listing.others[i]);
    console::OutputLine(json ? Json(other) : "  " + Shown(other));
  }
  return exit_code::kDone;
}

}  // namespace cli
