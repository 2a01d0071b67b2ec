// tivlan-cli: the receipt header from the shell — status, read, write with
// verification — for one register or a whole row of them at once.
//
// Everything the user gives is checked before any port is opened: the
// command line (exit 64), every port's name and that no two name one device
// (64), standard output and the -o file (74) and the header file (65). One
// port runs in this process; several run each in a process of its own, all
// at the same time.

#include <cstdio>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "cli/apply_job.h"
#include "cli/console.h"
#include "cli/exit_codes.h"
#include "cli/fan_out.h"
#include "cli/files.h"
#include "cli/header_encoding.h"
#include "cli/header_file.h"
#include "cli/help.h"
#include "cli/interrupt.h"
#include "cli/jobs.h"
#include "cli/options.h"
#include "cli/port_result.h"
#include "cli/port_target.h"
#include "cli/ports_list.h"
#include "cli/report.h"
#include "cli/saved_file.h"
#include "cli/system_language.h"
#include "cli/terminal.h"
#include "cli/trace.h"
#include "i18n/catalogue.h"
#include "i18n/format.h"
#include "platform/user_language.h"
#include "tivlan_version.h"

namespace {

constexpr const char* kProgram = "tivlan-cli";
constexpr std::string_view kOutputLost = i18n::Mark("стандартный вывод не записывается: {1}");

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

// A failure before any port was opened: the message, and with --json one object.
int Refuse(bool json, int code, const char* kind, const std::string& message) {
  if (json) {
    cli::console::OutputLine("{\"error\":" + cli::JsonError(code, kind, message) + "}");
  }
  Complain(message);
  return code;
}

// Standard output lost what was written to it (a full disk, a closed pipe: seen only once written):
// exit 74, whatever the job did. After a job its whole account goes to standard error instead.
int CheckOutput(int code, bool account = true) {
  std::string why;
  if (cli::console::OutputLost(why)) {
    Complain(i18n::Format(i18n::Tr(kOutputLost), {why}) +
             (account ? std::string(i18n::Tr("; отчёт о задании — ниже, в стандартном потоке ошибок")) : ""));
    if (account) {
      cli::console::RepeatOutputOnError();
    }
    return cli::exit_code::kOutput;
  }
  return code;
}

// Every -p names a port this system can open, and no two the same device.
bool CheckPorts(const cli::Options& options, std::string& error) {
  std::map<std::string, std::string> seen;  // device -> the -p that named it first
  for (const std::string& port : options.ports) {
    if (port == cli::kAutoPort) {
      continue;  // found among the COM ports when the job runs
    }
    cli::PortTarget target;
    if (!cli::ResolvePort(port, target, error)) {
      return false;
    }
    const std::string key = cli::SameDeviceKey(target);
    if (key.empty()) {
      continue;  // leads nowhere: it fails on its own
    }
    const auto [at, fresh] = seen.emplace(key, port);
    if (!fresh) {
      error = i18n::Format(i18n::Tr("порты «{1}» и «{2}» ведут к одному устройству {3}"), {at->second, port, key});
      return false;
    }
  }
  return true;
}

// read -o: the lines saved in the file or the folder, with --json as without; the result names the file.
void SaveRead(const cli::Options& options, cli::PortResult& result) {
  job::EightLines texts;
  for (std::size_t i = 0; i < texts.size(); ++i) {
    texts[i] = result.lines[i].value_or("");
  }
  const std::string file = cli::FormatHeaderFile(texts);
  std::string error;
  std::string path = options.outputFile;
  const bool saved = cli::OutputIsFolder(options)
                         ? cli::SaveInFolder(options.outputFile, result.port, file, path, error)
                         : cli::WriteWhole(options.outputFile, file, error);
  if (saved) {
    result.output = path;
    result.report.push_back(i18n::Format(i18n::Tr("прочитаны строки 1–8, записаны в {1}"), {path}));
  } else {
    result.exitCode = cli::exit_code::kOutput;
    result.kind = cli::error_kind::kOutput;
    result.message = error + "\n" + std::string(i18n::Tr("Прочитаны строки 1–8, но файл не записан."));
  }
}

// The outcome of one port in this process, as text or JSON.
int Report(const cli::Options& options, cli::PortResult result) {
  using cli::console::OutputLine;
  const bool isRead = options.command == cli::Command::Read;
  const bool linesToStdout = isRead && options.outputFile.empty() && !options.json;
  if (result.exitCode == 0 && isRead && !options.outputFile.empty()) {
    SaveRead(options, result);
  }
  if (options.json) {
    OutputLine(cli::JsonObject(result));
  } else {
    if (result.exitCode == 0 && linesToStdout) {
      job::EightLines texts;
      for (std::size_t i = 0; i < texts.size(); ++i) {
        texts[i] = result.lines[i].value_or("");
      }
      cli::console::Output(cli::FormatHeaderFile(texts));
    }
    for (const std::string& line : cli::TextReport(result)) {
      cli::ReportLine(options, line);
    }
  }
  if (result.exitCode != 0) {
    Complain(result.message);
  }
  return CheckOutput(result.exitCode);
}

// The outcome of apply on one port; exit 6 (--check, lines differ) is an answer, not a failure.
int ReportApply(const cli::Options& options, const cli::ApplyResult& result) {
  const int code = result.port.exitCode;
  if (options.json) {
    cli::console::OutputLine(cli::ApplyJson(result));
  } else {
    for (const std::string& line : cli::ApplyText(result)) {
      cli::ReportLine(options, line);
    }
  }
  if (code != cli::exit_code::kDone && code != cli::exit_code::kWouldChange) {
    Complain(result.port.message);
  }
  return code;
}

// What a job needs before its first exchange: the header file read and checked, the folders and the -o
// file made.
struct Prepared {
  std::string content;  // the header file as UTF-8 text
  cli::HeaderLines header;
  bool outputCreated = false;  // the -o file was made for this run
};

// A failure of the preparation: nothing has gone to any printer.
int RefuseUnsent(bool json, int code, const char* kind, const std::string& message) {
  return Refuse(json, code, kind, message + "\n" + std::string(i18n::Tr("Ничего не отправлено.")));
}

// A file of seven lines that one more line break would make right (its 8th line meant to be empty): the
// sentence that says so, after a line break; else "".
std::string MissingLastBreak(const cli::Options& options, const std::string& content) {
  if (content.empty()) {
    return {};
  }
  cli::HeaderLines lines;
  std::string error;
  if (!cli::ParseHeaderFile(content + "\n", options.headerFile, options.maxLength, lines, error)) {
    return {};
  }
  return "\n" + std::string(i18n::Tr("Если 8-я строка должна быть пустой, в конце файла нужен ещё один "
                                      "перевод строки (после 7-й строки — пустая строка)."));
}

// Every check and preparation before the first exchange; an exit code when one fails.
std::optional<int> Prepare(const cli::Options& options, Prepared& prepared) {
  std::string error;
  if (!CheckPorts(options, error)) {
    return Refuse(options.json, cli::exit_code::kUsage, cli::error_kind::kUsage, error + " " + std::string(i18n::Tr(cli::kSeeHelp)));
  }
  // Folders the job saves into exist before any exchange, so that no job is lost for want of one.
  for (const std::string& folder :
       {cli::OutputIsFolder(options) ? options.outputFile : std::string(), options.backupDir}) {
    if (!folder.empty() && !cli::MakeFolder(folder, error)) {
      return RefuseUnsent(options.json, cli::exit_code::kOutput, cli::error_kind::kOutput, error);
    }
  }
  if (cli::TakesHeaderFile(options.command)) {
    std::string bytes;
    if (!cli::ReadBounded(options.headerFile, cli::kLargestHeaderFile, bytes, error) ||
        !cli::DecodeHeaderFile(bytes, options.headerFile, options.encoding, prepared.content, error)) {
      return RefuseUnsent(options.json, cli::exit_code::kBadHeaderFile, cli::error_kind::kHeaderFile, error);
    }
    if (!cli::ParseHeaderFile(prepared.content, options.headerFile, options.maxLength, prepared.header, error)) {
      return RefuseUnsent(options.json, cli::exit_code::kBadHeaderFile, cli::error_kind::kHeaderFile,
                          error + MissingLastBreak(options, prepared.content));
    }
  }
  if (!options.outputFile.empty() && !cli::OutputIsFolder(options) &&
      !cli::PrepareOutputFile(options.outputFile, prepared.outputCreated, error)) {
    return RefuseUnsent(options.json, cli::exit_code::kOutput, cli::error_kind::kOutput, error);
  }
  return std::nullopt;
}

int ShowHelp() {
  cli::console::Output(cli::HelpText());
  return CheckOutput(cli::exit_code::kDone, false);
}

int ShowVersion() {
  cli::console::OutputLine(std::string(kProgram) + " " + std::string(tivlan_version::kText));
  cli::console::OutputLine(tivlan_version::kCopyrightLine);
  cli::console::OutputLine(tivlan_version::kLicenseLine);
  return CheckOutput(cli::exit_code::kDone, false);
}

int ListPorts(const cli::Options& options) {
  if (options.probe) {
    cli::interrupt::Install();  // a device being probed is closed before the program ends
  }
  return CheckOutput(cli::ListPorts(options.json, options.probe, options.probeWaitMs));
}

// The job: on every port in a process of its own, or on the one port here.
int Run(const cli::Options& options, const Prepared& prepared) {
  cli::interrupt::Install();
  if (options.quiet) {
    cli::console::Quiet();
  }
  if (options.ports.size() > 1) {
    return CheckOutput(cli::RunOnEveryPort(options, prepared.content, prepared.header));
  }
  if (options.trace) {
    cli::trace::Enable();
  }
  if (options.command == cli::Command::Apply) {
    return CheckOutput(ReportApply(options, cli::RunApply(options, options.ports.front(), prepared.header)));
  }
  const int code = Report(options, cli::RunJob(options, options.ports.front(), &prepared.header));
  if (code != 0 && code != cli::exit_code::kOutput && prepared.outputCreated) {
    (void)std::remove(options.outputFile.c_str());  // a file made for lines that never came
  }
  return code;
}

}  // namespace

int main(int argc, char** argv) {
  i18n::SetLanguage(user_language::IsUkrainian() ? i18n::Language::Ukrainian : i18n::Language::Russian);
  cli::PrepareStreams();
  cli::UseSystemLanguage();
  cli::Options options;
  std::string error;
  switch (cli::ParseCommandLine(argc, argv, options, error)) {
    case cli::ParseOutcome::Help:
      return ShowHelp();
    case cli::ParseOutcome::Version:
      return ShowVersion();
    case cli::ParseOutcome::UsageError:
      return Refuse(options.json, cli::exit_code::kUsage, cli::error_kind::kUsage,
                    error + " " + std::string(i18n::Tr(cli::kSeeHelp)));
    case cli::ParseOutcome::Run:
      break;
  }
  if (!cli::StandardOutputWritable(error)) {
    return Refuse(false, cli::exit_code::kOutput, cli::error_kind::kOutput,
                  i18n::Format(i18n::Tr(kOutputLost), {error}));
  }
  if (options.command == cli::Command::Ports) {
    return ListPorts(options);
  }
  Prepared prepared;
  if (const std::optional<int> refused = Prepare(options, prepared)) {
    return *refused;
  }
  return Run(options, prepared);
}
