#pragma once
// A port's result as the user sees it: the text report, or one JSON object.

#include <string>
#include <string_view>
#include <vector>

#include "cli/port_result.h"

namespace cli {

// One JSON object on one line (no newline): port, device, baud, lines (eight,
// each the text the printer holds as far as the job knows, or null), status
// and flags (of the exchange that ended the job), written, unconfirmed,
// not_written, verified, mismatched (line numbers), read_back (eight texts or
// null), error ({"code": N, "kind": K, "message": "..."} or null).
std::string JsonObject(const PortResult& result);

// The error member's value: null for code 0.
std::string JsonError(int code, std::string_view kind, std::string_view message);

// The report's first lines, shown as soon as each is known: where the job runs ("порт: COM1
// (/dev/ttyS0)"; for -p auto where the printer was found; "" when -p auto found none) and at what rate
// ("" while none is in use).
std::string PortLine(const PortResult& result);
std::string BaudLine(const PortResult& result);

// "состояние (чтение строки 8): ошибок нет (00 00 00 00 00 00)"; "" without a status.
std::string StatusLine(const PortResult& result);

// The text report's lines for standard output (the header lines themselves excluded; the port's and the
// rate's when already shown).
std::vector<std::string> TextReport(const PortResult& result);

}  // namespace cli
