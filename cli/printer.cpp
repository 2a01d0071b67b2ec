#include "cli/printer.h"

#include <cstdio>

#include "cli/console.h"
#include "cli/exit_codes.h"
#include "cli/interrupt.h"
#include "cli/options.h"
#include "cli/trace.h"
#include "link/link.h"
#include "header/operator_texts.h"

namespace cli::printer {
namespace {

constexpr int32_t kStatusOption = 0;   // 74 "W", as the window sends it
constexpr int32_t kReadSelector = 73;  // 43 "I" and the line's digit
constexpr uint32_t kLinkOutcome = ErrorFlag::NoReply | ErrorFlag::Refused | ErrorFlag::Checksum;

Exchange g_last;

void OnResult(RetData& result) {
  trace::Flush();
  g_last.ran = true;
  g_last.flags = result.ErrorFlags;
  for (std::size_t i = 0; i < g_last.status.size(); ++i) {
    g_last.status[i] = result.Status[i];
  }
  g_last.reply = result.ReplyText != nullptr ? result.ReplyText : "";
}

template <typename Call>
Exchange Run(Call call) {
  g_last = {};
  (void)call();
  console::Step();
  return g_last;
}

struct FailureText {
  PortFailure reason;
  const char* format;  // %s: the device
};
constexpr FailureText kFailureTexts[] = {
    {PortFailure::NotFound, "порт %s не найден"},
    {PortFailure::Busy, "порт %s занят другой программой"},
    {PortFailure::PermissionDenied, "нет доступа к %s: пользователь должен входить в группу dialout"},
    {PortFailure::NotSerial, "%s не является COM-портом"},
    {PortFailure::SettingsRefused, "%s не принял скорость"},
    {PortFailure::IoError, "ошибка ввода-вывода на %s"},
    {PortFailure::Other, "порт %s не открывается"},
};

std::string FailureMessage(const OpenFailure& failure, const std::string& given) {
  const std::string device = failure.device != nullptr && failure.device[0] != '\0' ? failure.device : given;
  const char* format = "порт %s не открывается";
  for (const FailureText& text : kFailureTexts) {
    if (text.reason == failure.reason) {
      format = text.format;
    }
  }
  char buffer[512];
  std::snprintf(buffer, sizeof buffer, format, device.c_str());
  std::string message = buffer;
  if (failure.reason == PortFailure::SettingsRefused) {
    message += " " + std::to_string(failure.baud) + " бод";
  }
  if (failure.systemText != nullptr && failure.systemText[0] != '\0') {
    message += " (" + std::string(failure.systemText) + ")";
  }
  return message;
}

bool Answered(const Exchange& exchange) {
  return exchange.ran && (exchange.flags & kLinkOutcome) == 0;
}

}  // namespace

std::string StatusHex(const std::array<uint8_t, 6>& status) {
  std::string hex;
  for (const uint8_t b : status) {
    char digits[4];
    std::snprintf(digits, sizeof digits, hex.empty() ? "%02X" : " %02X", b);
    hex += digits;
  }
  return hex;
}

Verdict Judge(const Exchange& exchange) {
  Verdict verdict;
  if (!exchange.ran) {
    verdict.exitCode = exit_code::kPrinterError;
    verdict.message = "связь с принтером отказала в обмене";
    return verdict;
  }
  for (const header::PrinterMessage& row : header::kPrinterMessages) {
    if ((exchange.flags & row.bit) == 0) {
      continue;
    }
    const std::string text(row.text);
    bool listed = false;
    for (const std::string& seen : verdict.flagTexts) {
      listed = listed || seen == text;
    }
    if (!listed) {
      verdict.flagTexts.push_back(text);
    }
  }
  const header::PrinterMessage* first = header::FirstPrinterMessage(exchange.flags);
  if (first != nullptr) {
    verdict.exitCode = first->bit == ErrorFlag::NoReply ? exit_code::kNoReply : exit_code::kPrinterError;
    verdict.message = std::string(first->text);
  }
  return verdict;
}

namespace {

// Opens the port at rate; on failure fills in why (exit 3) and returns false.
bool OpenAt(const std::string& given, const PortTarget& target, int32_t rate, Opened& opened,
            PortFailure& reason) {
  if (OpenPort(target.comNumber, rate) >= 0) {
    opened.baud = rate;
    return true;
  }
  const OpenFailure failure = LastOpenFailure();
  if (failure.device != nullptr && failure.device[0] != '\0') {
    opened.device = failure.device;
  }
  reason = failure.reason;
  opened.exitCode = exit_code::kPortFailed;
  opened.message = FailureMessage(failure, given);
  return false;
}

// -b auto: the status command at each rate with a short wait; the first clean answer wins.
void FindRate(const std::string& given, const PortTarget& target, int probeWaitMs, Opened& opened) {
  std::string refused;  // the rates the device did not take
  std::size_t refusedCount = 0;
  for (const int32_t rate : kBauds) {
    if (interrupt::Requested()) {
      (void)ClosePort();
      opened.baud = 0;
      opened.exitCode = interrupt::ExitCode();
      opened.message = "прервано при подборе скорости.";
      return;
    }
    PortFailure reason = PortFailure::None;
    if (!OpenAt(given, target, rate, opened, reason)) {
      if (reason != PortFailure::SettingsRefused) {
        return;  // the port itself does not open: no rate will
      }
      refused += (refused.empty() ? "" : ", ") + std::to_string(rate);
      ++refusedCount;
      continue;
    }
    opened.exitCode = 0;
    opened.message.clear();
    SetSilenceWait(probeWaitMs);
    opened.status = Status();
    SetSilenceWait(0);
    if (Answered(opened.status)) {
      opened.statusDone = true;
      return;
    }
    if (rate != kBauds[std::size(kBauds) - 1]) {
      console::AddToTotal(1);  // one more probe to come
    }
  }
  (void)ClosePort();
  opened.baud = 0;
  opened.statusDone = false;
  if (refusedCount == std::size(kBauds)) {
    opened.exitCode = exit_code::kPortFailed;
    opened.message = opened.device + " не принял ни одной скорости (9600, 19200, 57600, 115200)";
    return;
  }
  opened.exitCode = exit_code::kNoReply;
  opened.message = "принтер не ответил ни на одной скорости (9600, 19200, 57600, 115200; ожидание " +
                   std::to_string(probeWaitMs) + " мс на каждой)";
  if (!refused.empty()) {
    opened.message += "; устройство не приняло скорости " + refused;
  }
}

}  // namespace

Opened Open(const std::string& given, const PortTarget& target, int32_t baud, int probeWaitMs) {
  Opened opened;
  PointLinkAt(target);
  opened.device = DeviceOf(target);
  if (baud == 0) {
    FindRate(given, target, probeWaitMs, opened);
    return opened;
  }
  PortFailure reason = PortFailure::None;
  (void)OpenAt(given, target, baud, opened, reason);
  return opened;
}

Exchange Status() {
  return Run([] { return ReadStatus(nullptr, &OnResult, 0, kStatusOption); });
}

Exchange WriteLine(int index, const std::string& cp1251) {
  return Run([&] { return SetHeaderText(nullptr, &OnResult, 0, index, cp1251.c_str()); });
}

Exchange ReadLine(int index) {
  const std::string digit(1, static_cast<char>('0' + index));
  return Run([&] { return SetHeaderText(nullptr, &OnResult, 0, kReadSelector, digit.c_str()); });
}

void Close() {
  trace::Flush();
  (void)ClosePort();
}

}  // namespace cli::printer
