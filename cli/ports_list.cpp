#include "cli/ports_list.h"

#include <string>

#include "cli/console.h"
#include "cli/exit_codes.h"
#include "cli/port_result.h"
#include "cli/report.h"
#include "header/utf8.h"
#include "platform/port_map.h"

namespace cli {
namespace {

constexpr int kMostOtherDevices = 64;

// The state of a COM port as a result: no error when it may be opened.
PortResult Describe(int com) {
  const port_map::Target target = port_map::TargetOf(com);
  PortResult result;
  result.port = "COM" + std::to_string(com);
  result.device = target.device;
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

std::string Padded(const std::string& text, std::size_t width) {
  const std::size_t length = header::utf8::Length(text);
  return text + std::string(length < width ? width - length : 0, ' ');
}

}  // namespace

int ListPorts(bool json) {
  std::vector<PortResult> coms;
  std::size_t width = 1;
  for (int com = 1; com <= port_map::kComCount; ++com) {
    coms.push_back(Describe(com));
    width = std::max(width, header::utf8::Length(coms.back().device));
  }
  // JSON Lines hold one object per COM; the other devices are listed for the eye (and for -p).
  static char others[kMostOtherDevices][port_map::kPathMax];
  const int otherCount = json ? 0 : port_map::OtherDevices(others, kMostOtherDevices);
  for (const PortResult& com : coms) {
    if (json) {
      console::OutputLine(JsonObject(com));
      continue;
    }
    const std::string device = com.device.empty() ? "—" : com.device;
    console::OutputLine(Padded(com.port, 6) + Padded(device, width + 2) +
                        (com.exitCode == 0 ? "есть, доступен" : com.message));
  }
  if (otherCount > 0) {
    console::OutputLine("другие последовательные устройства (для -p):");
  }
  for (int i = 0; i < otherCount; ++i) {
    console::OutputLine("  " + std::string(others[i]));
  }
  return exit_code::kDone;
}

}  // namespace cli
