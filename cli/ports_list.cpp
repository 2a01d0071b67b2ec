#include "cli/ports_list.h"

#include <string>

#include "cli/console.h"
#include "cli/exit_codes.h"
#include "cli/interrupt.h"
#include "cli/json.h"
#include "cli/port_result.h"
#include "cli/port_target.h"
#include "cli/report.h"
#include "header/rate_search.h"
#include "header/utf8.h"
#include "link/link.h"
#include "platform/port_map.h"

namespace cli {
namespace {

constexpr int kMostOtherDevices = 64;

struct PortState {
  std::string port;    // "COMn"; "" for a device no COM leads to
  std::string device;  // "" when the COM leads nowhere
  bool present = false;
  bool accessible = false;
  std::string problem;      // "" when it may be opened
  bool probed = false;      // --probe: printer_baud is reported (the device asked when it may be opened)
  int32_t printerBaud = 0;  // the rate a printer answered at; 0 when none did or it was not asked
};

// --probe: the rate search on the COM (each rate, the short wait); the port is closed again.
void Probe(int com, int probeWaitMs, PortState& state) {
  header::FrontEnd frontEnd;
  frontEnd.stopRequested = [] { return interrupt::Requested(); };
  const header::RateSearch search = header::FindRate(com, header::kBauds, probeWaitMs, frontEnd);
  if (search.outcome == header::SearchOutcome::Found) {
    state.printerBaud = search.baud;
    (void)ClosePort();
  }
}

PortState Describe(int com) {
  const port_map::Target target = port_map::TargetOf(com);
  PortState state;
  state.port = "COM" + std::to_string(com);
  state.device = target.device;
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
         ",\"present\":" + (state.present ? "true" : "false") +
         ",\"accessible\":" + (state.accessible ? "true" : "false") +
         (state.probed ? ",\"printer_baud\":" + (state.printerBaud == 0 ? std::string("null")
                                                                        : std::to_string(state.printerBaud))
                       : std::string()) +
         ",\"error\":" +
         JsonError(state.problem.empty() ? 0 : exit_code::kPortFailed, error_kind::kPort, state.problem) +
         "}";
}

std::string Padded(const std::string& text, std::size_t width) {
  const std::size_t length = header::utf8::Length(text);
  return text + std::string(length < width ? width - length : 0, ' ');
}

}  // namespace

int ListPorts(bool json, bool probe, int probeWaitMs) {
  std::vector<PortState> coms;
  std::size_t width = 1;
  for (int com = 1; com <= port_map::kComCount; ++com) {
    coms.push_back(Describe(com));
    coms.back().probed = probe;
    if (probe && coms.back().accessible && !interrupt::Requested()) {
      Probe(com, probeWaitMs, coms.back());
    }
    width = std::max(width, header::utf8::Length(coms.back().device));
  }
  static char others[kMostOtherDevices][port_map::kPathMax];
  const int otherCount = port_map::OtherDevices(others, kMostOtherDevices);
  for (const PortState& com : coms) {
    if (json) {
      console::OutputLine(Json(com));
      continue;
    }
    const std::string device = com.device.empty() ? "—" : com.device;
    std::string printer;
    if (com.probed && com.accessible) {
      printer = com.printerBaud != 0 ? "; принтер отвечает на " + std::to_string(com.printerBaud) + " бод"
                                     : std::string("; принтер не отвечает");
    }
    console::OutputLine(Padded(com.port, 6) + Padded(device, width + 2) +
                        (com.problem.empty() ? "есть, доступен" : com.problem) + printer);
  }
  if (!json && otherCount > 0) {
    console::OutputLine("другие последовательные устройства (для -p):");
  }
  for (int i = 0; i < otherCount; ++i) {
    if (json) {
      PortState other;
      other.device = others[i];
      other.present = true;
      other.accessible = DeviceAccessible(other.device);
      if (!other.accessible) {
        other.problem = "нет доступа (пользователь должен входить в группу dialout)";
      }
      console::OutputLine(Json(other));
    } else {
      console::OutputLine("  " + std::string(others[i]));
    }
  }
  return interrupt::Requested() ? interrupt::ExitCode() : exit_code::kDone;
}

}  // namespace cli
