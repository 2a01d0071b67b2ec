// tivlan-cli: the receipt header from the shell — status, read, write with
// verification — for one register or a whole row of them at once.
//
// Everything the user gives is checked before any port is opened: the
// command line (exit 64), every port's name (64) and the header file (65).
// One port runs in this process; several run each in a process of its own,
// all at the same time.

#include <cstdio>
#include <string>

#include "cli/apply_job.h"
#include "cli/console.h"
#include "cli/exit_codes.h"
#include "cli/fan_out.h"
#include "cli/files.h"
#include "cli/header_file.h"
#include "cli/help.h"
#include "cli/interrupt.h"
#include "cli/jobs.h"
#include "cli/options.h"
#include "cli/port_target.h"
#include "cli/ports_list.h"
#include "cli/report.h"
#include "cli/saved_file.h"
#include "cli/terminal.h"
#include "cli/trace.h"
#include "tivlan_version.h"

namespace {

constexpr const char* kProgram = "tivlan-cli";

void Complain(const std::string& message) {
  std::size_t start = 0;
  while (start <= message.size()) {
    const std::size_t end = message.find('\n', start);
    const std::string line =
        message.substr(start, end == std::string::npos ? std::string::npos : end - start);
    cli::console::ErrorLine(std::string(kProgram) + ": " + line);
    if (end == std::string::npos) {
      break;
    }
    start = end + 1;
  }
}

// The outcome of one port in this process, as text or JSON.
int Report(const cli::Options& options, const cli::PortResult& result) {
  using cli::console::ErrorLine;
  using cli::console::OutputLine;
  int code = result.exitCode;
  std::string message = result.message;
  if (options.json) {
    OutputLine(cli::JsonObject(result));
  } else {
    const bool linesToStdout = options.command == cli::Command::Read && options.outputFile.empty();
    std::vector<std::string> report = cli::TextReport(result);
    if (code == 0 && options.command == cli::Command::Read) {
      const std::string file = cli::FormatHeaderFile(*result.lines);
      if (linesToStdout) {
        cli::console::Output(file);
      } else {
        std::string error;
        std::string path = options.outputFile;
        const bool saved = cli::OutputIsFolder(options)
                               ? cli::SaveInFolder(options.outputFile, result.port, file, path, error)
                               : cli::WriteWhole(options.outputFile, file, error);
        if (saved) {
          report.push_back("прочитаны строки 1–8, записаны в " + path);
        } else {
          code = cli::exit_code::kBadHeaderFile;
          message = error + "\nПрочитаны строки 1–8, но файл не записан.";
        }
      }
    }
    for (const std::string& line : report) {
      if (linesToStdout) {
        ErrorLine(line);
      } else {
        OutputLine(line);
      }
    }
  }
  if (code != 0) {
    Complain(message);
  }
  return code;
}

// The outcome of apply on one port; exit 6 (--check, lines differ) is an answer, not a failure.
int ReportApply(const cli::Options& options, const cli::ApplyResult& result) {
  const int code = result.port.exitCode;
  if (options.json) {
    cli::console::OutputLine(cli::ApplyJson(result));
  } else {
    for (const std::string& line : cli::ApplyText(result)) {
      cli::console::OutputLine(line);
    }
  }
  if (code != cli::exit_code::kDone && code != cli::exit_code::kWouldChange) {
    Complain(result.port.message);
  }
  return code;
}

}  // namespace

int main(int argc, char** argv) {
  cli::PrepareStreams();
  cli::Options options;
  std::string error;
  switch (cli::ParseCommandLine(argc, argv, options, error)) {
    case cli::ParseOutcome::kHelp:
      cli::console::Output(cli::HelpText());
      return cli::exit_code::kDone;
    case cli::ParseOutcome::kVersion:
      cli::console::OutputLine(std::string(kProgram) + " " + std::string(tivlan_version::kText));
      return cli::exit_code::kDone;
    case cli::ParseOutcome::kUsageError:
      Complain(error + " " + cli::kSeeHelp);
      return cli::exit_code::kUsage;
    case cli::ParseOutcome::kRun:
      break;
  }
  if (options.command == cli::Command::Ports) {
    return cli::ListPorts(options.json);
  }
  for (const std::string& port : options.ports) {
    if (port == cli::kAutoPort) {
      continue;  // found among the COM ports when the job runs
    }
    cli::PortTarget target;
    if (!cli::ResolvePort(port, target, error)) {
      Complain(error + " " + cli::kSeeHelp);
      return cli::exit_code::kUsage;
    }
  }

  // Folders the job saves into exist before any exchange, so that no job is lost for want of one.
  for (const std::string& folder :
       {cli::OutputIsFolder(options) ? options.outputFile : std::string(), options.backupDir}) {
    if (!folder.empty() && !cli::MakeFolder(folder, error)) {
      Complain(error + "\nНичего не отправлено.");
      return cli::exit_code::kOutputFailed;
    }
  }

  std::string content;
  cli::HeaderLines header;
  if (cli::TakesHeaderFile(options.command)) {
    if (!cli::ReadBounded(options.headerFile, cli::kLargestHeaderFile, content, error) ||
        !cli::ParseHeaderFile(content, options.headerFile, options.maxLength, header, error)) {
      Complain(error + "\nНичего не отправлено.");
      return cli::exit_code::kBadHeaderFile;
    }
  }

  cli::interrupt::Install();
  if (options.ports.size() > 1) {
    return cli::RunOnEveryPort(options, content);
  }
  if (options.trace) {
    cli::trace::Enable();
  }
  if (options.command == cli::Command::Apply) {
    return ReportApply(options, cli::RunApply(options, options.ports.front(), header));
  }
  const cli::PortResult result = cli::RunJob(options, options.ports.front(), &header);
  return Report(options, result);
}
