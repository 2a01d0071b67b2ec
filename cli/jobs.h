#pragma once
// The jobs on one port: status, read and write (with its read-back), from
// opening the port to closing it.

#include <string>

#include "cli/header_file.h"
#include "cli/options.h"
#include "cli/port_result.h"
#include "job/account.h"

namespace cli {

// header: the checked lines, for write; nullptr otherwise.
PortResult RunJob(const Options& options, const std::string& port, const HeaderLines* header);

// The job's account into the result: the status and flags of the exchange
// that ended it, what the printer holds, and for a failure its exit code,
// error kind and message (where it stopped, the printer's message, then the
// account's sentence). header: the lines sent, for a write.
void RenderAccount(PortResult& result, const job::Account& account, const HeaderLines* header);

// One line of the text report where the report goes: standard error when standard output carries read's
// lines, else standard output; nothing with --json or -q.
void ReportLine(const Options& options, const std::string& line);

// On a terminal: the report's port line, and its rate line once the port is open, shown as soon as each
// is known (before the job's exchanges); the result then says they were shown.
void ShowPort(const Options& options, PortResult& result);
void ShowBaud(const Options& options, PortResult& result);

// A job at a fixed -b that heard no answer: the text message (not --json's) adds that without -b the
// rate is found.
void AddRateHint(const Options& options, PortResult& result);

// "строка 3", "строки 1–4"; first and last from 1.
std::string LineRange(int first, int last);

}  // namespace cli
