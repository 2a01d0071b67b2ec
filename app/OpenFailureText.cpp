#include "app/OpenFailureText.h"

namespace open_failure_text {
namespace {

const Row& RowOf(PortFailure reason) {
  for (const Row& row : kRows) {
    if (row.reason == reason) {
      return row;
    }
  }
  return kRows.back();  // a reason this table does not know: the row without one
}

void Replace(std::string& text, std::string_view field, std::string_view value) {
  const std::size_t at = text.find(field);
  if (at != std::string::npos) {
    text.replace(at, field.size(), value);
  }
}

std::string DeviceOf(const OpenFailure& failure, int32_t comNumber) {
  if (failure.device != nullptr && *failure.device != '\0') {
    return failure.device;
  }
  return "COM" + std::to_string(comNumber);
}

}  // namespace

std::string Message(int32_t comNumber, const OpenFailure& failure) {
  std::string text(RowOf(failure.reason).message);
  Replace(text, "{device}", DeviceOf(failure, comNumber));
  Replace(text, "{baud}", std::to_string(failure.baud));
  return text;
}

std::string LogLine(int32_t comNumber, const OpenFailure& failure) {
  const std::string com = "COM" + std::to_string(comNumber);
  const std::string device = DeviceOf(failure, comNumber);
  std::string line = "tivlan: " + com;
  if (device != com) {
    line += " (" + device + ")";
  }
  line +=
      " not opened at " + std::to_string(failure.baud) + " baud: " + std::string(RowOf(failure.reason).name);
  if (failure.systemText != nullptr && *failure.systemText != '\0') {
    line += ": " + std::string(failure.systemText);
  }
  if (failure.systemCode != 0) {
    line += " (system code " + std::to_string(failure.systemCode) + ")";
  }
  return line;
}

}  // namespace open_failure_text
