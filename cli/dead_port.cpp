/*
 * Builds the report of a port whose process died, from the last record it sent. EndedWithItsReport
 * decides whether an ending counts as a death and DeathText puts it into words. ReportDeadPort
 * then rebuilds a job account from the record through AccountOf, renders it with the functions a
 * living port uses, and replaces the outcome with the port-process failure. The text lines or the
 * JSON object go to standard output, the message to standard error.
 */
#include "cli/dead_port.h"

#include <cstdio>

#include "cli/apply_job.h"
#include "cli/console.h"
#include "cli/exit_codes.h"
#include "cli/jobs.h"
#include "cli/report.h"
#include "job/apply.h"
#include "job/operator_texts.h"
#include "job/sentences.h"
#include "i18n/catalogue.h"
#include "i18n/format.h"

namespace cli {
namespace {

// With the next constant this bounds the codes taken as signals: 129 to 192.
constexpr int kSignalBase = 128;  // an interrupted port's code is 128 plus the signal
constexpr int kHighestSignal = 64;
constexpr int kLargestExitCode = 255;
constexpr const char* kProgram = "tivlan-cli";
constexpr std::string_view kEndedBySignal = i18n::Mark("процесс порта {1} завершён сигналом {2}");
constexpr std::string_view kEndedWithCode = i18n::Mark("процесс порта {1} завершён с кодом {2}");

// The record as the job's account: the lines sent from the run's own copy,
// the line in flight unconfirmed; between two exchanges, the job as stopped
// before the next one.
job::Account AccountOf(const port_account::Record& record, const job::EightLines& sent) {
  // The record carries states but no line texts, so the texts come from the lines sent. Only a
  // verified line gets one, because verified means it was read back as sent.
  job::Account account;
  account.job = record.job;
  account.readBack = record.readBack;
  account.ended = record.ended;
  account.line = record.line;
  account.written = record.written;
  account.checked = record.checked;
  account.read = record.read;
  account.sent = sent;
  for (std::size_t i = 0; i < account.text.size(); ++i) {
    if (account.checked[i] == job::CheckState::Verified) {
      account.text[i] = sent[i];
    }
  }
  if (record.inFlight) {
    // An exchange was under way, so the phase and line stay as recorded. A write in flight may or
    // may not have reached the printer, hence Unconfirmed; a status check, read or read-back in
    // flight changes no write state.
    if (account.job == job::JobKind::Write && account.ended == job::Phase::Lines && account.line >= 0) {
      account.written[static_cast<std::size_t>(account.line)] = job::WriteState::Unconfirmed;
    }
    return account;
  }
  // Between exchanges: the last one went through (a failed one ends the job, which then reports).
  if (account.ended == job::Phase::Status && account.job != job::JobKind::Status) {
    account.ended = job::Phase::Lines;
    account.line = 0;
  } else if (account.ended == job::Phase::Lines && account.line >= 0) {
    account.line += 1;
    if (account.line == kHeaderLineCount) {
      account.ended = account.readBack ? job::Phase::ReadBack : job::Phase::Done;
      account.line = account.readBack ? 0 : -1;
    }
  } else if (account.ended == job::Phase::ReadBack && account.line >= 0) {
    account.line += 1;
    if (account.line == kHeaderLineCount) {
      account.ended = job::Phase::Done;
      account.line = -1;
    }
  }
  return account;
}

std::string Prefixed(const std::string& port, const std::string& line) {
  std::string out = port;
  out += ": ";
  out += line;
  return out;
}

void Complain(const std::string& port, const std::string& message) {
  std::size_t start = 0;
  // Each line of the message gets its own prefix. The bound includes the size itself, so an empty
  // message still gives one prefixed line, and a message ending in a line break gives a last line
  // with the prefix alone.
  while (start <= message.size()) {
    const std::size_t end = message.find('\n', start);
    console::ErrorLine(port + ": " + kProgram + ": " +
                       message.substr(start, end == std::string::npos ? std::string::npos : end - start));
    if (end == std::string::npos) {
      break;
    }
    start = end + 1;
  }
}

std::string WithSentence(const std::string& death, const std::string& sentence) {
  return sentence.empty() ? death : death + "\n" + sentence;
}

// Called after the account has been rendered, so that this code, kind and message win over
// whatever the result held. The report text is cleared too.
void Fail(PortResult& result, const std::string& message) {
  result.exitCode = exit_code::kPortProcess;
  result.kind = error_kind::kPortProcess;
  result.message = message;
  result.report.clear();
}

void ReportApply(const Options& options, const HeaderLines& header, const std::string& port,
                 const std::optional<port_account::Record>& record, const std::string& death,
                 bool objectGiven) {
  ApplyResult result;
  result.port.port = port;
  result.port.command = Command::Apply;
  result.wanted = header;
  // Stands when the process sent no record; with one, the sentence is taken from the rebuilt
  // account instead.
  std::string sentence(i18n::Tr(job::kWriteWords.nothing));
  if (record) {
    result.port.baud = record->baud;
    job::ApplyAccount apply;
    apply.checkOnly = options.check;
    // A record of a write means the read before it is over, so the read account is filled in as
    // finished. Otherwise the process died in the status check or the read, and the record itself
    // becomes the read account.
    if (record->job == job::JobKind::Write) {
      // The read came through and was compared: a line that did not differ holds the file's text.
      apply.read.job = job::JobKind::Read;
      apply.read.ended = job::Phase::Done;
      for (std::size_t i = 0; i < apply.read.text.size(); ++i) {
        apply.read.read[i] = true;
        if (!record->differs[i]) {
          // Only lines that matched get a text: their old content equals the wanted line. The old
          // text of a differing line is not known here, so it stays unset.
          apply.read.text[i] = header.cp1251[i];
        }
      }
      apply.compared = record->compared;
      apply.differs = record->differs;
      apply.wrote = true;
      apply.write = AccountOf(*record, header.cp1251);
    } else {
      apply.read = AccountOf(*record, header.cp1251);
    }
    sentence = job::ApplySentence(apply);
    result.apply = apply;
  }
  // The code set here also keeps ApplyText from adding the sentence to standard output, since it
  // does so only for done and would-change. The sentence goes out once, within the message.
  Fail(result.port, WithSentence(death, sentence));
  if (options.json) {
    // An object the process already gave is not repeated, but the message below still goes to
    // standard error.
    if (!objectGiven) {
      console::OutputLine(ApplyJson(result));
    }
  } else {
    for (const std::string& line : ApplyText(result)) {
      console::OutputLine(Prefixed(port, line));
    }
  }
  Complain(port, result.port.message);
}

}  // namespace

bool EndedWithItsReport(const process::Ending& ending) {
  if (ending.how != process::Ending::How::Exited) {
    return false;
  }
  const int code = ending.value;
  // A code such as 130, which is 128 plus signal 2, counts as a regular ending.
  if (code > kSignalBase && code <= kSignalBase + kHighestSignal) {
    return true;
  }
  // The port-process code is ruled out even though it is this program's own: the run gives it for
  // a dead port, so a port process ending with it has not reported.
  return code != exit_code::kPortProcess && !ExitCodeBrief(code).empty();
}

std::string DeathText(const std::string& port, const process::Ending& ending) {
  if (ending.how == process::Ending::How::Signalled) {
    return i18n::Format(i18n::Tr(kEndedBySignal), {port, std::to_string(ending.value)});
  }
  // A Windows exception code reads as the system writes it.
  if (ending.value < 0 || ending.value > kLargestExitCode) {
    char hex[16];
    std::snprintf(hex, sizeof hex, "0x%08X", static_cast<unsigned>(ending.value));
    return i18n::Format(i18n::Tr(kEndedWithCode), {port, hex});
  }
  return i18n::Format(i18n::Tr(kEndedWithCode), {port, std::to_string(ending.value)});
}

int ReportDeadPort(const Options& options, const HeaderLines& header, const std::string& port,
                   const std::optional<port_account::Record>& record, const std::string& death,
                   bool objectGiven) {
  if (options.command == Command::Apply) {
    ReportApply(options, header, port, record, death, objectGiven);
    return exit_code::kPortProcess;
  }
  const bool writes = options.command == Command::Write;
  PortResult result;
  result.port = port;
  result.command = options.command;
  // Only a write starts with the sentence that nothing was written. For other commands without a
  // record the message is the death text alone.
  std::string sentence = writes ? std::string(i18n::Tr(job::kWriteWords.nothing)) : std::string();
  if (record) {
    result.baud = record->baud;
    const job::Account account = AccountOf(*record, header.cp1251);
    RenderAccount(result, account, writes ? &header : nullptr);
    sentence = job::Sentence(account);
  }
  // The order matters: RenderAccount fills in the details first, then Fail sets the outcome, and
  // only then is the result printed.
  Fail(result, WithSentence(death, sentence));
  if (options.json) {
    if (!objectGiven) {
      console::OutputLine(JsonObject(result));
    }
  } else {
    for (const std::string& line : TextReport(result)) {
      console::OutputLine(Prefixed(port, line));
    }
  }
  Complain(port, result.message);
  return exit_code::kPortProcess;
}

}  // namespace cli
