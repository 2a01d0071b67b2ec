#pragma once
// A port's result as the user sees it: the text report, or one JSON object.

#include <string>
#include <vector>

#include "cli/port_result.h"

namespace cli {

// One JSON object on one line (no newline): port, device, baud, lines,
// status, flags, error ({"code": N, "message": "..."} or null).
std::string JsonObject(const PortResult& result);

// The text report's lines for standard output (the header lines themselves excluded).
std::vector<std::string> TextReport(const PortResult& result);

}  // namespace cli
