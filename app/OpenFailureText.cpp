/*
 * Words a port's opening failure twice from the same OpenFailure, once for the operator and once
 * for the log, both taking the reason's wording from one table row.
 */
#include "app/OpenFailureText.h"

#include "header/operator_texts.h"
#include "text/com_name.h"

namespace open_failure_text {
namespace {

// A null or empty device name falls back to the COM name.
std::string DeviceOf(const OpenFailure& failure, int32_t comNumber) {
  if (failure.device != nullptr && *failure.device != '\0') {
    return failure.device;
  }
  return com_name::Name(comNumber);
}

}  // namespace

std::string Message(int32_t comNumber, const OpenFailure& failure) {
  return header::FillIn(header::OpenFailureRowOf(failure.reason).window, DeviceOf(failure, comNumber),
                        failure.baud);
}

std::string LogLine(int32_t comNumber, const OpenFailure& failure) {
  const std::string com = com_name::Name(comNumber);
  const std::string device = DeviceOf(failure, comNumber);
  std::string line = "tivlan: " + com;
  // After the fallback the two names are equal, and the brackets are dropped rather than giving
  // "COM3 (COM3)".
  if (device != com) {
    line += " (" + device + ")";
  }
  line += " not opened at " + std::to_string(failure.baud) +
          " baud: " + std::string(header::OpenFailureRowOf(failure.reason).name);
  if (failure.systemText != nullptr && *failure.systemText != '\0') {
    line += ": " + std::string(failure.systemText);
  }
  // A code of 0 counts as none and is not mentioned.
  if (failure.systemCode != 0) {
    line += " (system code " + std::to_string(failure.systemCode) + ")";
  }
  return line;
}

}  // namespace open_failure_text
