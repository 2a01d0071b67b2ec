/*
 * Turns the outcome of a printer job into the words and codes a report shows. FailureCodeOf looks
 * a failure up in a fixed table, StoppedWhere and LastExchange name an exchange from the account's
 * phase and per-line states, and Fail puts code, kind and message into a PortResult together. No
 * state is kept between calls, so the functions can be called in whatever order a report needs.
 */
#include "cli/account_words.h"

#include <cstdio>

#include "cli/exit_codes.h"
#include "cli/port_result.h"
#include "cli/printer_text.h"
#include "job/sentences.h"
#include "i18n/catalogue.h"
#include "i18n/format.h"
#include "text/codepage.h"

namespace cli {
namespace {

// Refused, Checksum, PrinterStatus and NotSent share one exit code, so only the error kind tells
// them apart. The lookup takes the first matching row, so a failure needs one row here.
constexpr FailureCode kFailureCodes[] = {
    {job::Failure::LineLost, exit_code::kLineLost, error_kind::kLineLost},
    {job::Failure::NoReply, exit_code::kNoReply, error_kind::kNoReply},
    {job::Failure::Refused, exit_code::kPrinterError, error_kind::kRefused},
    {job::Failure::Checksum, exit_code::kPrinterError, error_kind::kChecksum},
    {job::Failure::PrinterStatus, exit_code::kPrinterError, error_kind::kPrinterStatus},
    {job::Failure::Mismatch, exit_code::kMismatch, error_kind::kMismatch},
    {job::Failure::NotSent, exit_code::kPrinterError, error_kind::kPort},
};

}  // namespace

const FailureCode* FailureCodeOf(job::Failure failure) {
  for (const FailureCode& row : kFailureCodes) {
    if (row.failure == failure) {
      return &row;
    }
  }
  return nullptr;
}

std::string StatusHex(const job::Exchange& exchange) {
  std::string hex;
  for (const uint8_t b : exchange.status) {
    // Sized for the longest piece: a space, two hex digits and the terminating zero. The first
    // byte goes without the space, so bytes 0 and 31 give "00 1F".
    char digits[4];
    std::snprintf(digits, sizeof digits, hex.empty() ? "%02X" : " %02X", b);
    hex += digits;
  }
  return hex;
}

std::string StoppedWhere(const job::Account& account) {
  const std::string line = std::to_string(account.line + 1);
  switch (account.ended) {
    case job::Phase::Status:
      return std::string(i18n::Tr(kStatusCheck));
    case job::Phase::Lines:
      return i18n::Format(account.job == job::JobKind::Write ? i18n::Tr(kWritingLine)
                                                                 : i18n::Tr(kReadingLine),
                          {line});
    case job::Phase::ReadBack:
      return i18n::Format(i18n::Tr(kCheckingLine), {line});
    case job::Phase::Done:
      break;
  }
  return {};
}

std::string LastExchange(const job::Account& account) {
  if (account.ended != job::Phase::Done) {
    return StoppedWhere(account);
  }
  // A job that did all it was asked ended with its last line's exchange.
  for (int i = kHeaderLineCount - 1; i >= 0; --i) {
    const auto k = static_cast<std::size_t>(i);
    const std::string line = std::to_string(i + 1);
    if (account.checked[k] != job::CheckState::NotChecked) {
      return i18n::Format(i18n::Tr(kCheckingLine), {line});
    }
    if (account.written[k] != job::WriteState::NotWritten) {
      return i18n::Format(i18n::Tr(kWritingLine), {line});
    }
    if (account.read[k]) {
      return i18n::Format(i18n::Tr(kReadingLine), {line});
    }
  }
  return std::string(i18n::Tr(kStatusCheck));
}

void Fail(PortResult& result, int code, const char* kind, std::string message) {
  result.exitCode = code;
  result.kind = kind;
  result.message = std::move(message);
}

std::string MismatchReport(const job::Account& write, const HeaderLines& sent) {
  std::string text;
  for (const int n : job::LinesChecked(write, job::CheckState::Mismatched)) {
    // LinesChecked gives numbers from 1, while the text arrays are indexed from 0.
    const auto i = static_cast<std::size_t>(n - 1);
    text += i18n::Format(i18n::Tr(kReadOtherwise),
                         {job::LineNumbered(n), sent.utf8[i], Shown(codepage::Cp1251ToUtf8(write.text[i].value_or("")))}) +
            "\n";
  }
  return text;
}

}  // namespace cli
