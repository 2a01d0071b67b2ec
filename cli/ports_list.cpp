#include "cli/ports_list.h"

#include <algorithm>
#include <string>
#include <vector>

#include "cli/console.h"
#include "cli/exit_codes.h"
#include "cli/interrupt.h"
#include "cli/json.h"
#include "cli/port_result.h"
#include "cli/report.h"
#include "job/job_port.h"
#include "job/operator_texts.h"
#include "job/rate_search.h"
#include "link/link.h"
#include "platform/port_map.h"
#include "i18n/catalogue.h"
#include "i18n/format.h"
#include "text/com_name.h"
#include "text/utf8.h"

namespace cli {
namespace {

struct PortState {
  std::string port;    // "COMn"; "" for a device no COM leads to
  std::string device;  // "" when the COM leads nowhere
  std::string byId;    // the adapter's /dev/serial/by-id name; "" when it has none
  bool present = false;
  bool accessible = false;
  std::string problem;      // "" when it may be opened
  bool probed = false;      // --probe: printer_baud is reported (the device asked when it may be opened)
  int32_t printerBaud = 0;  // the rate a printer answered at; 0 when none did or it was not asked
};

// --probe: the rate search on the COM's device (each rate, the short wait); the port is closed again.
void Probe(int com, int probeWaitMs, PortState& state) {
  job::FrontEnd frontEnd;
  frontEnd.stopRequested = [] { return interrupt::Requested(); };
  const job::RateSearch search =
      job::FindRate(job::PortName{com, state.device}, job::kBauds, probeWaitMs, frontEnd);
  if (search.outcome == job::SearchOutcome::Found) {
    state.printerBaud = search.baud;
    (void)ClosePort();
  }
  // The open that status and read make, with their words: a plain file is no COM port to either.
  if (search.outcome == job::SearchOutcome::PortFailed) {
    state.problem = job::OpenFailureText(search.failure, state.device, 0, {});  // the list keeps to the reason
  }
}

// The state of a device, behind COMn (com > 0) or behind none (com 0).
PortState Describe(int com, const port_map::Target& target) {
  PortState state;
  state.port = com > 0 ? com_name::Name(com) : "";
  state.device = target.device;
  state.byId = target.byId;
  state.present = target.leads && target.present;
  state.accessible = state.present && target.accessible;
  if (!target.leads || target.device[0] == '\0') {
    state.problem = i18n::Tr("никуда не ведёт");
  } else if (!target.present) {
    state.problem = i18n::Tr("устройства нет");
  } else if (!target.accessible) {
    state.problem = i18n::Tr("нет доступа (пользователь должен входить в группу dialout)");
  }
  return state;
}

std::string Json(const PortState& state) {
  const auto text = [](const std::string& value) {
    return value.empty() ? std::string("null") : json::Quote(value);
  };
  return "{\"port\":" + text(state.port) + ",\"device\":" + text(state.device) +
         ",\"by_id\":" + text(state.byId) + ",\"present\":" + (state.present ? "true" : "false") +
         ",\"accessible\":" + (state.accessible ? "true" : "false") +
         (state.probed ? ",\"printer_baud\":" + (state.printerBaud == 0 ? std::string("null")
                                                                        : std::to_string(state.printerBaud))
                       : std::string()) +
         ",\"error\":" +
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
  const std::size_t length = utf8::Length(text);
  return text + std::string(length < width ? width - length : 0, ' ');
}

}  // namespace

int ListPorts(bool json, bool probe, int probeWaitMs) {
  // One reading of the machine's devices serves the whole list.
  static port_map::Listing listing;
  port_map::ReadListing(listing);
  std::vector<PortState> coms;
  std::size_t width = 1;
  for (int com = 1; com <= port_map::kComCount; ++com) {
    coms.push_back(Describe(com, listing.coms[com - 1]));
    coms.back().probed = probe;
    if (probe && coms.back().accessible && !interrupt::Requested()) {
      Probe(com, probeWaitMs, coms.back());
    }
    width = std::max(width, utf8::Length(Shown(coms.back())));
  }
  for (const PortState& com : coms) {
    if (json) {
      console::OutputLine(Json(com));
      continue;
    }
    std::string printer;
    if (com.probed && com.accessible && com.problem.empty()) {
      printer = com.printerBaud != 0
                    ? i18n::Format(i18n::Tr("; принтер отвечает на {1} бод"), {std::to_string(com.printerBaud)})
                    : std::string(i18n::Tr("; принтер не отвечает"));
    }
    console::OutputLine(Padded(com.port, 6) + Padded(Shown(com), width + 2) +
                        (com.problem.empty() ? std::string(i18n::Tr("есть, доступен")) : com.problem) + printer);
  }
  if (!json && listing.otherCount > 0) {
    console::OutputLine(i18n::Tr("другие последовательные устройства (для -p):"));
  }
  for (int i = 0; i < listing.otherCount; ++i) {
    const PortState other = Describe(0, listing.others[i]);
    console::OutputLine(json ? Json(other) : "  " + Shown(other));
  }
  return interrupt::Requested() ? interrupt::ExitCode() : exit_code::kDone;
}

}  // namespace cli
