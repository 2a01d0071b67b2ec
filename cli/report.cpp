#include "cli/report.h"

#include "cli/json.h"

namespace cli {
namespace {

std::string JsonList(const std::vector<std::string>& items) {
  std::string out = "[";
  for (const std::string& item : items) {
    out += (out.size() > 1 ? "," : "") + json::Quote(item);
  }
  return out + "]";
}

}  // namespace

std::string JsonObject(const PortResult& result) {
  std::string out = "{\"port\":" + json::Quote(result.port);
  out += ",\"device\":" + (result.device.empty() ? std::string("null") : json::Quote(result.device));
  out += ",\"baud\":" + (result.baud == 0 ? std::string("null") : std::to_string(result.baud));
  out += ",\"lines\":";
  if (result.lines) {
    out += JsonList(std::vector<std::string>(result.lines->begin(), result.lines->end()));
  } else {
    out += "null";
  }
  out += ",\"status\":" + (result.status ? json::Quote(*result.status) : std::string("null"));
  out += ",\"flags\":" + JsonList(result.flags);
  out += ",\"error\":";
  if (result.exitCode == 0) {
    out += "null";
  } else {
    out +=
        "{\"code\":" + std::to_string(result.exitCode) + ",\"message\":" + json::Quote(result.message) + "}";
  }
  return out + "}";
}

std::vector<std::string> TextReport(const PortResult& result) {
  std::vector<std::string> lines;
  if (result.found) {
    lines.push_back("найден на " + result.port + " (" + result.device + "), " + std::to_string(result.baud) +
                    " бод");
  } else {
    std::string port = "порт: " + result.port;
    if (!result.device.empty() && result.device != result.port) {
      port += " (" + result.device + ")";
    }
    lines.push_back(port);
  }
  if (result.baud != 0 && !result.found) {
    lines.push_back("скорость: " + std::to_string(result.baud) + " бод" +
                    (result.baudFound ? " (найдена подбором)" : ""));
  }
  if (result.status) {
    lines.push_back("состояние: " + *result.status);
  }
  for (const std::string& flag : result.flags) {
    lines.push_back("флаг: " + flag);
  }
  lines.insert(lines.end(), result.report.begin(), result.report.end());
  return lines;
}

}  // namespace cli
