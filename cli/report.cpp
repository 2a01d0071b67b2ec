/*
 * Turns one PortResult into what the user sees, either a JSON object on a single line or a list of
 * text lines. JsonObject joins fixed keys with values that the small helpers render, and
 * AccountFields supplies the part about which header lines were written and checked. TextReport
 * takes the port, rate and status lines from their own functions, where an empty string means
 * there is nothing to show, then adds the flags and the job's own report lines. The functions only
 * read the result and keep no state between calls.
 */
#include "cli/report.h"

#include "cli/account_words.h"
#include "cli/json.h"
#include "cli/texts.h"
#include "job/account.h"
#include "i18n/catalogue.h"
#include "i18n/format.h"
#include "text/codepage.h"

namespace cli {
namespace {

// out starts as "[", so a size above 1 means an item is already there and a comma is due; an empty
// list gives "[]".
std::string JsonList(const std::vector<std::string>& items) {
  std::string out = "[";
  for (const std::string& item : items) {
    out += (out.size() > 1 ? "," : "") + json::Quote(item);
  }
  return out + "]";
}

std::string JsonNumbers(const std::vector<int>& numbers) {
  std::string out = "[";
  for (const int n : numbers) {
    out += (out.size() > 1 ? "," : "") + std::to_string(n);
  }
  return out + "]";
}

// A text's place in the array tells its line, so a missing one is written as null and not skipped.
// An empty text stays "", distinct from null.
std::string JsonTexts(const std::array<std::optional<std::string>, kHeaderLineCount>& texts) {
  std::string out = "[";
  for (std::size_t i = 0; i < texts.size(); ++i) {
    out += (i > 0 ? "," : "") + (texts[i] ? json::Quote(*texts[i]) : std::string("null"));
  }
  return out + "]";
}

// Spelled out by hand, so it has to change together with kHeaderLineCount.
std::vector<int> AllLines() {
  return {1, 2, 3, 4, 5, 6, 7, 8};
}

// The per-line account's lists; a write that never got to run wrote nothing.
std::string AccountFields(const PortResult& result) {
  // These defaults are what a command other than write reports when it has no account: five empty
  // lists and a null read_back.
  std::vector<int> written;
  std::vector<int> unconfirmed;
  std::vector<int> notWritten;
  std::vector<int> verified;
  std::vector<int> mismatched;
  std::string readBack = "null";
  if (result.account) {
    const job::Account& account = *result.account;
    written = job::LinesWritten(account, job::WriteState::Written);
    unconfirmed = job::LinesWritten(account, job::WriteState::Unconfirmed);
    notWritten = job::LinesWritten(account, job::WriteState::NotWritten);
    verified = job::LinesChecked(account, job::CheckState::Verified);
    mismatched = job::LinesChecked(account, job::CheckState::Mismatched);
    // Only a write that ended in its read-back phase or ran to the end reports texts here; one
    // that stopped earlier keeps null.
    if (account.job == job::JobKind::Write && account.readBack &&
        (account.ended == job::Phase::ReadBack || account.ended == job::Phase::Done)) {
      std::array<std::optional<std::string>, kHeaderLineCount> texts{};
      for (std::size_t i = 0; i < texts.size(); ++i) {
        if (account.text[i]) {
          // The account holds the printer's Windows-1251 bytes, while the JSON is UTF-8.
          texts[i] = codepage::Cp1251ToUtf8(*account.text[i]);
        }
      }
      readBack = JsonTexts(texts);
    }
  } else if (result.command == Command::Write) {
    // With no account, a write gives "written":[] and "not_written":[1,2,3,4,5,6,7,8].
    notWritten = AllLines();
  }
  // Starts with a comma because JsonObject appends it after "flags"; it cannot come first in an
  // object.
  return ",\"written\":" + JsonNumbers(written) + ",\"unconfirmed\":" + JsonNumbers(unconfirmed) +
         ",\"not_written\":" + JsonNumbers(notWritten) + ",\"verified\":" + JsonNumbers(verified) +
         ",\"mismatched\":" + JsonNumbers(mismatched) + ",\"read_back\":" + readBack;
}

}  // namespace

// The code alone decides: with 0, kind and message are dropped even if filled.
std::string JsonError(int code, std::string_view kind, std::string_view message) {
  if (code == 0) {
    return "null";
  }
  return "{\"code\":" + std::to_string(code) + ",\"kind\":" + json::Quote(kind) +
         ",\"message\":" + json::Quote(message) + "}";
}

std::string JsonObject(const PortResult& result) {
  std::string out = "{\"port\":" + json::Quote(result.port);
  out += ",\"device\":" + (result.device.empty() ? std::string("null") : json::Quote(result.device));
  // A rate of 0 means none is in use, so it goes out as null and not as a number.
  out += ",\"baud\":" + (result.baud == 0 ? std::string("null") : std::to_string(result.baud));
  out += ",\"lines\":" + JsonTexts(result.lines);
  out += ",\"status\":" + (result.status ? json::Quote(*result.status) : std::string("null"));
  out += ",\"flags\":" + JsonList(result.jsonFlags);
  out += AccountFields(result);
  out += ",\"output\":" + (result.output.empty() ? std::string("null") : json::Quote(result.output));
  out += ",\"error\":" + JsonError(result.exitCode, result.kind, result.message);
  return out + "}";
}

std::string PortLine(const PortResult& result) {
  if (result.found) {
    return i18n::Format(i18n::Tr("найден на {1} ({2}), {3} бод"),
                        {result.port, result.device, std::to_string(result.baud)});
  }
  if (result.port == kAutoPort) {
    return {};  // -p auto found no printer: the message says where it looked
  }
  // The device is added only when it tells more than the name given: COM1 shows /dev/ttyS0 in
  // brackets, while /dev/ttyS0 given directly is shown once.
  if (!result.device.empty() && result.device != result.port) {
    return i18n::Format(i18n::Tr("порт: {1} ({2})"), {result.port, result.device});
  }
  return i18n::Format(i18n::Tr("порт: {1}"), {result.port});
}

std::string BaudLine(const PortResult& result) {
  // For a found printer PortLine already names the rate.
  if (result.baud == 0 || result.found) {
    return {};
  }
  return i18n::Format(result.baudFound ? i18n::Tr("скорость: {1} бод (найдена подбором)") : i18n::Tr("скорость: {1} бод"),
                      {std::to_string(result.baud)});
}

std::string StatusLine(const PortResult& result) {
  if (!result.status) {
    return {};
  }
  if (result.flags.empty()) {
    return i18n::Format(i18n::Tr("состояние ({1}): ошибок нет ({2})"), {result.statusFrom, *result.status});
  }
  return i18n::Format(i18n::Tr("состояние ({1}): {2}"), {result.statusFrom, *result.status});
}

std::vector<std::string> TextReport(const PortResult& result) {
  std::vector<std::string> lines;
  // headShown blanks the first two lines, already printed earlier, and the check below drops them
  // along with any that had nothing to say.
  for (const std::string& line :
       {result.headShown ? std::string() : PortLine(result), result.headShown ? std::string() : BaudLine(result),
        StatusLine(result)}) {
    if (!line.empty()) {
      lines.push_back(line);
    }
  }
  for (const std::string& flag : result.flags) {
    lines.push_back(i18n::Format(i18n::Tr(kFlagLine), {flag}));
  }
  lines.insert(lines.end(), result.report.begin(), result.report.end());
  return lines;
}

}  // namespace cli
