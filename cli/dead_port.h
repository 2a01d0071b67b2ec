#pragma once
// A port whose process ended without giving its report (a signal, a crash,
// an exit code this program never gives): the run reports it from the last
// account the process sent, as its own failure with exit code 70. The lines
// the printer confirmed stay written, the line in flight is unconfirmed,
// every line after it not written.

#include <optional>
#include <string>

#include "cli/header_file.h"
#include "cli/options.h"
#include "cli/port_account.h"
#include "cli/process.h"

namespace cli {

// Whether a port's process ended as this program ends: with a code of its
// table, or the code of a stop signal it honoured.
bool EndedWithItsReport(const process::Ending& ending);

// «процесс порта COM1 завершён сигналом 9», «… завершён с кодом 42».
std::string DeathText(const std::string& port, const process::Ending& ending);

// Writes the port's report as its process would have (text lines prefixed
// with the port, the message on standard error; with --json its object,
// unless the process gave one already) and returns exit code 70.
// header: the lines the run sent, for write and apply.
int ReportDeadPort(const Options& options, const HeaderLines& header, const std::string& port,
                   const std::optional<port_account::Record>& record, const std::string& death,
                   bool objectGiven);

}  // namespace cli
