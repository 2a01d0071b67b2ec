/*
 * Runs one apply on one port and turns what happened into JSON or text. RunApply has Reach open
 * the port, hands the wanted lines to job::RunApply, and lets Judge turn the resulting account
 * into an exit code, error kind and message. A callback given to the job saves the backup, notes
 * the differing lines and enlarges the progress total. ApplyResult carries the data from step to
 * step; ApplyJson and ApplyText only read it, so they can also render a result that was filled in
 * elsewhere.
 */
#include "cli/apply_job.h"

#include "cli/account_words.h"
#include "cli/console.h"
#include "cli/exit_codes.h"
#include "cli/interrupt.h"
#include "cli/jobs.h"
#include "cli/json.h"
#include "cli/port_account.h"
#include "cli/port_finder.h"
#include "cli/port_target.h"
#include "cli/printer.h"
#include "cli/printer_text.h"
#include "cli/report.h"
#include "cli/saved_file.h"
#include "cli/texts.h"
#include "cli/trace.h"
#include "job/operator_texts.h"
#include "job/sentences.h"
#include "i18n/catalogue.h"
#include "i18n/format.h"
#include "text/codepage.h"
#include "text/com_name.h"

namespace cli {
namespace {

// The exchanges of an apply after the port is open: the status check and the eight lines read.
constexpr int kReadExchanges = 1 + kHeaderLineCount;
// Each line that differs: its write and its read-back.
constexpr int kExchangesPerChange = 2;

// A line without a text becomes "", so callers that must tell a missing line from an empty one
// have to look at the optional itself.
std::string Utf8(const std::optional<std::string>& cp1251) {
  return codepage::Cp1251ToUtf8(cp1251.value_or(""));
}

// The backup: the eight lines read, as a header file in the folder, before the first line is written.
bool SaveBackup(ApplyResult& result, const Options& options, const job::Account& read) {
  // All eight lines are converted and checked before the file is saved, so one line that does not
  // fit means no backup at all. Each failure message ends with the sentence that nothing was
  // written, because the false returned here goes back to the job from its before-write callback.
  job::EightLines lines;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    lines[i] = Utf8(read.text[i]);
    const std::string unfit = UnfitForFile(lines[i]);
    if (!unfit.empty()) {
      Fail(result.port, exit_code::kOutput, error_kind::kOutput,
           i18n::Format(i18n::Tr("копия не сохраняется: {1} из принтера не помещается в файл заголовка: {2}"),
                        {job::LineNumbered(static_cast<int>(i + 1)), unfit}) +
               "\n" + std::string(i18n::Tr(job::kWriteWords.nothing)));
      return false;
    }
  }
  std::string path;
  std::string error;
  if (!SaveInFolder(options.backupDir, result.port.port, FormatHeaderFile(lines), path, error)) {
    Fail(result.port, exit_code::kOutput, error_kind::kOutput,
         i18n::Format(i18n::Tr("копия не сохранена: {1}"), {error}) + "\n" +
             std::string(i18n::Tr(job::kWriteWords.nothing)));
    return false;
  }
  // Set only after the save succeeded, so a path that is not empty means the backup exists.
  // ApplyJson and ApplyText rely on that.
  result.backup = path;
  return true;
}

// Opens the port named, or finds the printer for -p auto; false (the result says why) when there is none.
bool Reach(ApplyResult& result, const Options& options, const std::string& port,
           const job::FrontEnd& frontEnd, job::Exchange& probe, bool& probed) {
  // Both branches leave the same things behind: device and baud in the result, and in probe the
  // status reply already received, if there was one. RunApply passes that reply on to the job.
  if (port == kAutoPort) {
    const FoundPrinter found = FindPrinter(options.baud, options.probeWaitMs, frontEnd);
    if (found.interrupted) {
      Fail(result.port, interrupt::ExitCode(), error_kind::kInterrupted, std::string(i18n::Tr(kInterruptedSearch)));
      return false;
    }
    if (!found.found) {
      Fail(result.port, exit_code::kNoReply, error_kind::kNoReply,
           i18n::Format(i18n::Tr(kNoPrinterFound), {found.tried}));
      return false;
    }
    result.found = true;
    result.port.found = true;
    // The result was named after the port argument until now; from here on it bears the COM name
    // found, which the backup's name and the reports use.
    result.port.port = com_name::Name(found.com);
    result.port.device = found.device;
    result.port.baud = found.baud;
    // A baud of 0 in the options means none was given, so the rate counts as found by the program
    // rather than chosen by the user.
    result.port.baudFound = options.baud == 0;
    ShowPort(options, result.port);
    port_account::NoteBaud(found.baud);
    probe = found.status;
    probed = true;
    return true;
  }
  PortTarget target;
  std::string error;
  if (!ResolvePort(port, target, error)) {
    Fail(result.port, exit_code::kUsage, error_kind::kUsage, error);
    return false;
  }
  result.port.device = DeviceOf(target);
  ShowPort(options, result.port);
  const printer::Opened opened = printer::Open(port, target, options.baud, options.probeWaitMs, frontEnd);
  // Device and baud are copied before the exit code is looked at, so the report of a failed
  // opening still shows them. A baud of 0 here means no rate was established, and baudFound then
  // stays false.
  result.port.device = opened.device;
  result.port.baud = opened.baud;
  result.port.baudFound = options.baud == 0 && opened.baud != 0;
  ShowBaud(options, result.port);
  if (opened.exitCode != 0) {
    Fail(result.port, opened.exitCode, opened.kind, opened.message);
    return false;
  }
  probe = opened.status;
  probed = opened.statusDone;
  return true;
}

// Needs result.apply to be set. Status and flags are filled in first, so they are there for each
// outcome below; the failure is then sorted into held, none, interrupted, mismatch and the rest,
// each with its own way of building the message.
void Judge(ApplyResult& result, const Options& options) {
  const job::ApplyAccount& apply = *result.apply;
  // The write account is the later one whenever the job got as far as writing; otherwise the read
  // is where it ended.
  const job::Account& last = apply.wrote ? apply.write : apply.read;
  if (job::Replied(last.last)) {
    result.port.status = StatusHex(last.last);
    result.port.statusFrom = LastExchange(apply.wrote ? apply.write : apply.read);
  }
  result.port.flags = job::StatusFlagTexts(last.last.flags);
  result.port.jsonFlags = job::StatusFlagSourceTexts(last.last.flags);
  if (apply.held) {
    // SaveBackup has already put its code and message into the result, and going on would
    // overwrite them.
    return;  // the backup failed and said why
  }
  const job::Failure failure = job::FailureOf(apply);
  if (failure == job::Failure::None) {
    const bool differs = !job::LinesDiffering(apply).empty();
    // With --check, differing lines give kWouldChange; without it the same lines have been dealt
    // with by the job and the code is kDone.
    result.port.exitCode = options.check && differs ? exit_code::kWouldChange : exit_code::kDone;
    return;
  }
  const std::string sentence = job::ApplySentence(apply);
  if (failure == job::Failure::Interrupted) {
    Fail(result.port, interrupt::ExitCode(), error_kind::kInterrupted, i18n::Format(i18n::Tr(kInterruptedAt), {sentence}));
    return;
  }
  if (const FailureCode* row = FailureCodeOf(failure)) {
    if (failure == job::Failure::Mismatch) {
      // MismatchReport ends each of its lines with a line break, so the sentence follows directly
      // and starts on a line of its own.
      Fail(result.port, row->code, row->kind, MismatchReport(apply.write, result.wanted) + sentence);
      return;
    }
    const job::PrinterMessage* message = job::FirstPrinterMessage(last.last.flags);
    // When no flag of the last exchange has a message, the text falls back to kNotSent. The whole
    // message then reads: where it stopped, a colon and this text; the sentence on the next line;
    // and a next step on a third line if there is one.
    const std::string text = std::string(i18n::Tr(message != nullptr ? message->text : job::kNotSent));
    std::string why = StoppedWhere(last);
    why += ": ";
    why += text;
    why += "\n";
    why += sentence;
    const std::string next = job::NextStep(last, job::Audience::Cli);
    if (!next.empty()) {
      why += "\n";
      why += next;
    }
    Fail(result.port, row->code, row->kind, std::move(why));
  }
}

std::string JsonNumbers(const std::vector<int>& numbers) {
  std::string out = "[";
  for (const int n : numbers) {
    // A size above 1 means something already follows the opening bracket, so a comma is due: 3 and
    // 5 give "[3,5]", and an empty list gives "[]".
    out += (out.size() > 1 ? "," : "") + std::to_string(n);
  }
  return out + "]";
}

std::string JsonTexts(const std::vector<std::string>& texts) {
  std::string out = "[";
  for (const std::string& text : texts) {
    out += (out.size() > 1 ? "," : "") + json::Quote(text);
  }
  return out + "]";
}

// Eight entries, each a text or null.
template <typename TextOf>
std::string JsonEight(TextOf textOf) {
  // textOf is called with indexes 0 to 7 and returns CP1251 text, which is converted here. An
  // empty optional becomes null, while an empty text stays "", so a reader can tell an unknown
  // line from a blank one.
  std::string out = "[";
  for (int index = 0; index < kHeaderLineCount; ++index) {
    const std::optional<std::string> text = textOf(index);
    out += (index > 0 ? "," : "") + (text ? json::Quote(codepage::Cp1251ToUtf8(*text)) : std::string("null"));
  }
  return out + "]";
}

std::vector<int> Among(const std::vector<int>& lines, const job::LineSet& which) {
  std::vector<int> kept;
  for (const int n : lines) {
    if (which[static_cast<std::size_t>(n - 1)]) {
      kept.push_back(n);
    }
  }
  return kept;
}

}  // namespace

ApplyResult RunApply(const Options& options, const std::string& port, const HeaderLines& wanted) {
  ApplyResult result;
  result.port.port = port;
  result.wanted = wanted;
  const job::FrontEnd frontEnd = printer::FrontEnd();
  // The total starts at 9, one status check and eight reads, because how many lines will be
  // written is not known before they are read.
  console::StartProgress(i18n::Format(i18n::Tr(kExchangeProgress), {port}), kReadExchanges);
  job::Exchange probe;
  bool probed = false;
  if (!Reach(result, options, port, frontEnd, probe, probed)) {
    // Reach has already filled in the failure, so only the progress line is left to clear.
    // result.apply stays empty, which tells the renderers that no job ran.
    console::EndProgress();
    return result;
  }
  const auto beforeWrite = [&](const job::Account& read) {
    // The backup comes first, and a failed one returns false before anything is counted or noted.
    // Without a backup folder this step is skipped.
    if (!options.backupDir.empty() && !SaveBackup(result, options, read)) {
      return false;
    }
    int changes = 0;
    job::LineSet differs{};
    for (std::size_t i = 0; i < wanted.cp1251.size(); ++i) {
      // A line with no text read compares as different from whatever is wanted, even from an empty
      // line.
      differs[i] = read.text[i] != wanted.cp1251[i];
      changes += differs[i] ? 1 : 0;
    }
    port_account::NoteDiffering(differs);
    // Each change adds a write and its read-back: two differing lines raise the total from 9 to
    // 13.
    console::AddToTotal(kExchangesPerChange * changes);
    return true;
  };
  result.apply =
      job::RunApply(wanted.cp1251, options.check, frontEnd, probed ? &probe : nullptr, beforeWrite);
  printer::Close();
  console::EndProgress();
  // Judge works from the finished account, so it runs after the job, and the rate hint comes after
  // it, once the code and message are settled.
  Judge(result, options);
  AddRateHint(options, result.port);
  return result;
}

std::string ApplyJson(const ApplyResult& result) {
  const PortResult& port = result.port;
  std::string out = "{\"port\":" + json::Quote(port.port);
  out += ",\"device\":" + (port.device.empty() ? std::string("null") : json::Quote(port.device));
  out += ",\"baud\":" + (port.baud == 0 ? std::string("null") : std::to_string(port.baud));
  const std::optional<job::ApplyAccount>& apply = result.apply;
  out += ",\"lines\":";
  // Without a job this is still an array, of eight nulls, so the shape of "lines" does not depend
  // on how far the run got. "read_back" and "before" become a plain null instead.
  out += apply ? JsonEight([&](int i) { return job::HeldText(*apply, i); })
               : JsonEight([](int) { return std::optional<std::string>(); });
  out += ",\"status\":" + (port.status ? json::Quote(*port.status) : std::string("null"));
  out += ",\"flags\":" + JsonTexts(port.jsonFlags);
  const bool wrote = apply && apply->wrote;
  const job::LineSet none{};
  const job::LineSet& differs = apply ? apply->differs : none;
  const auto written = [&](job::WriteState state) {
    // Only differing lines are kept. A line that already matched was never meant to be written,
    // and would otherwise turn up under "not_written".
    return wrote ? Among(job::LinesWritten(apply->write, state), differs) : std::vector<int>();
  };
  const auto checked = [&](job::CheckState state) {
    return wrote ? job::LinesChecked(apply->write, state) : std::vector<int>();
  };
  out += ",\"written\":" + JsonNumbers(written(job::WriteState::Written));
  out += ",\"unconfirmed\":" + JsonNumbers(written(job::WriteState::Unconfirmed));
  out += ",\"not_written\":" + JsonNumbers(written(job::WriteState::NotWritten));
  out += ",\"verified\":" + JsonNumbers(checked(job::CheckState::Verified));
  out += ",\"mismatched\":" + JsonNumbers(checked(job::CheckState::Mismatched));
  out += ",\"read_back\":";
  out += wrote ? JsonEight([&](int i) {
    const auto k = static_cast<std::size_t>(i);
    // A line that was not checked gives null, whatever text its account may hold.
    return apply->write.checked[k] != job::CheckState::NotChecked ? apply->write.text[k]
                                                                     : std::optional<std::string>();
  })
               : std::string("null");
  const std::vector<int> changed = apply ? job::LinesDiffering(*apply) : std::vector<int>();
  const bool anyWritten =
      !written(job::WriteState::Written).empty() || !written(job::WriteState::Unconfirmed).empty();
  // A line was written (or may have been), or with --check would be.
  const bool isChanged = apply && (apply->checkOnly ? !changed.empty() : anyWritten);
  // --check finding lines that differ is an answer, not an error.
  out += ",\"error\":" +
         JsonError(port.exitCode == exit_code::kWouldChange ? 0 : port.exitCode, port.kind, port.message);
  out += std::string(",\"changed\":") + (isChanged ? "true" : "false");
  // Lists the lines that differed, including those a stopped write never reached; "written" and
  // "not_written" tell which is which.
  out += ",\"changed_lines\":" + JsonNumbers(changed);
  out += ",\"before\":";
  out += apply ? JsonEight([&](int i) { return apply->read.text[static_cast<std::size_t>(i)]; })
               : std::string("null");
  out += ",\"backup\":" + (result.backup.empty() ? std::string("null") : json::Quote(result.backup));
  return out + "}";
}

std::vector<std::string> ApplyText(const ApplyResult& result) {
  const PortResult& port = result.port;
  std::vector<std::string> lines;
  // When the port and baud were already shown as the run went on, empty strings stand in for them
  // here and the loop drops them, so they are not printed twice.
  for (const std::string& line : {port.headShown ? std::string() : PortLine(port),
                                  port.headShown ? std::string() : BaudLine(port), StatusLine(port)}) {
    if (!line.empty()) {
      lines.push_back(line);
    }
  }
  for (const std::string& flag : port.flags) {
    lines.push_back(i18n::Format(i18n::Tr(kFlagLine), {flag}));
  }
  if (!result.apply) {
    return lines;
  }
  const job::ApplyAccount& apply = *result.apply;
  for (const int n : job::LinesDiffering(apply)) {
    const auto i = static_cast<std::size_t>(n - 1);
    lines.push_back(job::LineNumbered(n) + ": «" + Shown(Utf8(apply.read.text[i])) + "» → «" +
                    result.wanted.utf8[i] + "»");
  }
  // For other exit codes the sentence is part of the failure message, and adding it here would say
  // it twice.
  if (port.exitCode == exit_code::kDone || port.exitCode == exit_code::kWouldChange) {
    lines.push_back(job::ApplySentence(apply));
  }
  if (!result.backup.empty()) {
    lines.push_back(i18n::Format(i18n::Tr("копия прежних строк: {1}"), {result.backup}));
  }
  return lines;
}

}  // namespace cli
