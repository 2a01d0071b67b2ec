/*
 * Runs one job on one port and gathers all there is to say about it in a PortResult. RunJob finds
 * or opens the port, RunOpened runs the exchanges, and RenderAccount turns the resulting account
 * into status, lines, messages and an exit code. A read bound for a header file is then checked
 * once more by CheckFitsFile, which can still turn success into failure. ShowPort and ShowBaud
 * report the port and the rate on the way, before the exchanges start. Once the progress display
 * is started, each way out of RunJob ends it.
 */
#include "cli/jobs.h"

#include "cli/account_words.h"
#include "cli/console.h"
#include "cli/exit_codes.h"
#include "cli/interrupt.h"
#include "cli/port_account.h"
#include "cli/port_finder.h"
#include "cli/port_target.h"
#include "cli/printer.h"
#include "cli/printer_text.h"
#include "cli/report.h"
#include "cli/terminal.h"
#include "cli/texts.h"
#include "job/job.h"
#include "job/operator_texts.h"
#include "job/sentences.h"
#include "i18n/catalogue.h"
#include "i18n/format.h"
#include "link/link.h"
#include "text/codepage.h"
#include "text/com_name.h"

namespace cli {
namespace {

// Exchanges of each job after the port is open: the status check and its lines.
constexpr int kStatusExchanges = 1;
// One exchange for each header line.
constexpr int kLineExchanges = kHeaderLineCount;

// The total for the progress display: 1 for a status check, 9 for a read, 9 for a write, and 17
// for a write with verify, as each line is then read back too.
int ExchangesOf(const Options& options) {
  switch (options.command) {
    case Command::Status:
      return kStatusExchanges;
    case Command::Read:
      return kStatusExchanges + kLineExchanges;
    case Command::Write:
      return kStatusExchanges + kLineExchanges * (options.verify ? 2 : 1);
    case Command::Apply:
    case Command::Ports:
      break;
  }
  return 0;
}

// The message of a job that did not do all it was asked.
std::string FailureText(const job::Account& account, const HeaderLines* header) {
  const std::string sentence = job::Sentence(account);
  const job::Failure failure = job::FailureOf(account);
  // Mismatch and interruption have wording of their own and return early; the other failures share
  // the form at the end: where it stopped, why, the sentence, the next step.
  if (failure == job::Failure::Mismatch) {
    // The comparison needs the lines that were to be written; without a header only the sentence
    // is left.
    return (header != nullptr ? MismatchReport(account, *header) : std::string()) + sentence;
  }
  if (failure == job::Failure::Interrupted) {
    // Stopped before the status check was over, so the text says so instead of naming a later
    // point.
    if (account.ended == job::Phase::Status) {
      return std::string(i18n::Tr("прервано до проверки состояния.")) + (sentence.empty() ? "" : "\n" + sentence);
    }
    return i18n::Format(i18n::Tr(kInterruptedAt), {sentence});
  }
  // Stands when no exchange ran. If the last one did run, the first message for its flags replaces
  // it, or a plain "ошибка" when the flags give none.
  std::string why(job::kNotSent);
  if (account.anyExchange && account.last.ran) {
    const job::PrinterMessage* message = job::FirstPrinterMessage(account.last.flags);
    why = message != nullptr ? std::string(i18n::Tr(message->text)) : std::string(i18n::Tr("ошибка"));
  }
  const std::string next = job::NextStep(account, job::Audience::Cli);
  return StoppedWhere(account) + ": " + why + (sentence.empty() ? "" : "\n" + sentence) +
         (next.empty() ? "" : "\n" + next);
}

}  // namespace

// Fills result from the account whether the job succeeded or not, so a failed job still shows the
// status and the lines it obtained. header may be null; it serves only the mismatch report.
void RenderAccount(PortResult& result, const job::Account& account, const HeaderLines* header) {
  result.account = account;
  // Without a reply there is no status byte to show, and both fields stay unset.
  if (account.anyExchange && job::Replied(account.last)) {
    result.status = StatusHex(account.last);
    result.statusFrom = LastExchange(account);
  }
  // account.last means something only after an exchange; with none, the flags count as 0.
  result.flags = job::StatusFlagTexts(account.anyExchange ? account.last.flags : 0);
  result.jsonFlags = job::StatusFlagSourceTexts(account.anyExchange ? account.last.flags : 0);
  for (int i = 0; i < kHeaderLineCount; ++i) {
    const std::optional<std::string> held = job::HeldText(account, i);
    // Lines the account does not hold stay unset in result.lines, which differs from a line that
    // is held and empty.
    if (held) {
      result.lines[static_cast<std::size_t>(i)] = codepage::Cp1251ToUtf8(*held);
    }
  }
  const job::Failure failure = job::FailureOf(account);
  if (failure == job::Failure::None) {
    // Only a write adds its closing sentence here; a successful read or status check adds nothing
    // to the report.
    if (account.job == job::JobKind::Write) {
      result.report.push_back(job::Sentence(account));
    }
    return;
  }
  // Handled apart from the FailureCodeOf table, because this exit code depends on the signal that
  // came.
  if (failure == job::Failure::Interrupted) {
    Fail(result, interrupt::ExitCode(), error_kind::kInterrupted, FailureText(account, header));
    return;
  }
  if (const FailureCode* row = FailureCodeOf(failure)) {
    Fail(result, row->code, row->kind, FailureText(account, header));
  }
}

namespace {

// A read for a header file: every line the printer holds must fit one.
void CheckFitsFile(PortResult& result) {
  // No account means that no job ran, so there are no lines to check.
  if (!result.account) {
    return;
  }
  for (int k = 0; k < kHeaderLineCount; ++k) {
    // The check takes the bytes as the printer gave them, while the message below shows the
    // converted text from result.lines. The first line that does not fit ends the check.
    const auto& line = result.account->text[static_cast<std::size_t>(k)];
    const std::string unfit = line ? UnfitPrinterLine(*line) : std::string();
    if (!unfit.empty()) {
      Fail(result, exit_code::kPrinterData, error_kind::kPrinterData,
           i18n::Format(i18n::Tr("{1} из принтера не помещается в файл заголовка: {2}; прочитано «{3}».\n"
                                 "Ничего не сохранено."),
                        {job::LineNumbered(k + 1), unfit,
                         Shown(result.lines[static_cast<std::size_t>(k)].value_or(""))}));
      return;
    }
  }
}

job::Account RunOpened(const Options& options, const printer::Opened& opened, const HeaderLines* header,
                          const job::FrontEnd& frontEnd) {
  // Points into opened, which must therefore outlive the job; null when no status was taken while
  // the port was being found or opened.
  const job::StatusDone statusDone = opened.statusDone ? &opened.status : nullptr;
  switch (options.command) {
    case Command::Read:
      return job::RunRead(frontEnd, statusDone);
    case Command::Write:
      if (header != nullptr) {
        return job::RunWrite(header->cp1251, options.verify, frontEnd, statusDone);
      }
      break;
    case Command::Status:
    case Command::Apply:  // apply_job.cpp
    case Command::Ports:
      break;
  }
  // Also reached by a write without header lines, which then does no more than a status check.
  return job::RunStatus(frontEnd, statusDone);
}

}  // namespace

void AddRateHint(const Options& options, PortResult& result) {
  // For the person at the terminal: a JSON message stays the cause alone, as scripts match it.
  if (options.baud != 0 && !options.json && result.exitCode == exit_code::kNoReply) {
    result.message += "\n";
    result.message += i18n::Tr("Без -b (или с -b auto) скорость принтера подбирается сама.");
  }
}

void ReportLine(const Options& options, const std::string& line) {
  if (options.json || options.quiet || line.empty()) {
    return;
  }
  // A read without an output file sends these lines to standard error, which keeps them out of
  // standard output.
  if (options.command == Command::Read && options.outputFile.empty()) {
    console::ErrorLine(line);
  } else {
    console::OutputLine(line);
  }
}

// Someone watches the job on a terminal (where the progress line is): they learn where and at what rate it
// runs before its exchanges. A script reads the same lines, in the same order, when the job is over.
void ShowPort(const Options& options, PortResult& result) {
  if (StandardErrorIsTerminal()) {
    ReportLine(options, PortLine(result));
    result.headShown = true;
  }
}

void ShowBaud(const Options& options, PortResult& result) {
  // headShown is set by ShowPort, so the rate appears early only if the port line did.
  if (result.headShown) {
    ReportLine(options, BaudLine(result));
  }
}

std::string LineRange(int first, int last) {
  return job::LineRange(first, last);
}

// The steps depend on their order: the port is found or opened, the job runs, its account is
// rendered, and only then do the hint and the file check look at the exit code. header is passed
// on to RunOpened and RenderAccount and may be null.
PortResult RunJob(const Options& options, const std::string& port, const HeaderLines* header) {
  PortResult result;
  result.port = port;
  result.command = options.command;
  PortTarget target;
  std::string error;
  // A bad port name ends the run before the progress display starts, so this return needs no
  // EndProgress.
  if (port != kAutoPort && !ResolvePort(port, target, error)) {
    Fail(result, exit_code::kUsage, error_kind::kUsage, error);
    return result;
  }
  console::StartProgress(i18n::Format(i18n::Tr(kExchangeProgress), {port}), ExchangesOf(options));
  const job::FrontEnd frontEnd = printer::FrontEnd();
  printer::Opened opened;
  if (port == kAutoPort) {
    const FoundPrinter found = FindPrinter(options.baud, options.probeWaitMs, frontEnd);
    // Two different endings: a search cut short takes the signal's code, while one that ran to its
    // end without a printer takes kNoReply and names what was tried.
    if (!found.found) {
      if (found.interrupted) {
        Fail(result, interrupt::ExitCode(), error_kind::kInterrupted, std::string(i18n::Tr(kInterruptedSearch)));
      } else {
        Fail(result, exit_code::kNoReply, error_kind::kNoReply,
             i18n::Format(i18n::Tr(kNoPrinterFound), {found.tried}));
      }
      console::EndProgress();
      return result;
    }
    result.found = true;
    // From here on the result carries the name of the port found, not the word the user gave.
    result.port = com_name::Name(found.com);
    result.device = found.device;
    result.baud = found.baud;
    ShowPort(options, result);
    opened.device = found.device;
    opened.baud = found.baud;
    // This branch does not call printer::Open, so the rate found is noted for the port's account
    // here.
    port_account::NoteBaud(found.baud);
    opened.status = found.status;
    // Makes RunOpened hand the status from the search on to the job.
    opened.statusDone = true;
  } else {
    // Set before the port is opened, so that ShowPort can name the device even if opening then
    // fails.
    result.device = DeviceOf(target);
    ShowPort(options, result);
    opened = printer::Open(port, target, options.baud, options.probeWaitMs, frontEnd);
  }
  result.device = opened.device;
  result.baud = opened.baud;
  // True only when the rate was left to the program and one was found; a rate given with -b leaves
  // it false.
  result.baudFound = options.baud == 0 && opened.baud != 0;
  ShowBaud(options, result);
  // Comes after ShowBaud, so a watcher has the port and rate lines before the failure is recorded.
  if (opened.exitCode != 0) {
    Fail(result, opened.exitCode, opened.kind, opened.message);
    console::EndProgress();
    return result;
  }
  // The job itself runs here, as an argument: RunOpened does the exchanges, and RenderAccount sees
  // only the finished account.
  RenderAccount(result, RunOpened(options, opened, header, frontEnd), header);
  AddRateHint(options, result);
  // The lines go into a header file unless they go out as JSON only.
  if (result.exitCode == 0 && options.command == Command::Read && (!options.json || !options.outputFile.empty())) {
    // Runs only after success, so it cannot replace an earlier failure with its own.
    CheckFitsFile(result);
  }
  printer::Close();
  console::EndProgress();
  return result;
}

}  // namespace cli
