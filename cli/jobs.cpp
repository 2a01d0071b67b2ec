#include "cli/jobs.h"

#include "cli/console.h"
#include "cli/exit_codes.h"
#include "cli/interrupt.h"
#include "cli/port_finder.h"
#include "cli/port_target.h"
#include "cli/printer.h"
#include "link/link.h"
#include "platform/codepage.h"

namespace cli {
namespace {

// Exchanges of each job after the port is open: the status check and its lines.
constexpr int kStatusExchanges = 1;
constexpr int kLineExchanges = kHeaderLineCount;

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

void Fail(PortResult& result, int code, std::string message) {
  result.exitCode = code;
  result.message = std::move(message);
}

// The status check: from the rate search, or one exchange now.
bool CheckStatus(PortResult& result, const printer::Opened& opened) {
  if (interrupt::Requested()) {
    Fail(result, interrupt::ExitCode(), "прервано до проверки состояния.");
    return false;
  }
  const printer::Exchange status = opened.statusDone ? opened.status : printer::Status();
  const printer::Verdict verdict = printer::Judge(status);
  // Status bytes mean something only in a reply that arrived whole and checked.
  if (status.ran && (status.flags & (ErrorFlag::NoReply | ErrorFlag::Refused | ErrorFlag::Checksum)) == 0) {
    result.status = printer::StatusHex(status.status);
  }
  result.flags = verdict.flagTexts;
  if (verdict.exitCode != 0) {
    Fail(result, verdict.exitCode, "проверка состояния: " + verdict.message);
    return false;
  }
  return true;
}

// "Записаны строки 1–4." / "Не записана строка 8.": the verb agrees with the count.
std::string Sentence(const char* one, const char* many, int first, int last) {
  return std::string(first == last ? one : many) + " " + LineRange(first, last) + ".";
}

// Lines 1 to count written, the rest not sent.
std::string WrittenSoFar(int count) {
  std::string text = count == 0 ? "" : Sentence("Записана", "Записаны", 1, count) + " ";
  return text + Sentence("Не записана", "Не записаны", count + 1, kHeaderLineCount);
}

std::string ReadSoFar(int count) {
  if (count == 0) {
    return "Ничего не прочитано.";
  }
  return std::string(count == 1 ? "Прочитана " : "Прочитаны ") + LineRange(1, count) +
         " из 8; не выведено ничего.";
}

std::string VerifiedSoFar(int count) {
  return "Записаны " + LineRange(1, kHeaderLineCount) + "; проверка прервана" +
         (count == 0 ? std::string(", ни одна строка не проверена.")
                     : ", проверены " + LineRange(1, count) + ".");
}

// What a write that stopped at line index (from 0) has done, in full.
std::string StoppedWrite(int index, const printer::Exchange& exchange) {
  const int line = index + 1;
  const bool answered = !exchange.ran || (exchange.flags & (ErrorFlag::NoReply | ErrorFlag::Checksum)) == 0;
  if (answered) {
    // Not sent, or the printer answered with an error or refused the frame: it did not take the line.
    return WrittenSoFar(index);
  }
  std::string text = index == 0 ? "" : Sentence("Записана", "Записаны", 1, index) + " ";
  text += "Строка " + std::to_string(line) +
          " отправлена, но принтер её не подтвердил: записана ли она, неизвестно.";
  if (line < kHeaderLineCount) {
    text += " " + Sentence("Не отправлена", "Не отправлены", line + 1, kHeaderLineCount);
  }
  return text;
}

void RunStatus(PortResult& result, const printer::Opened& opened) {
  (void)CheckStatus(result, opened);
}

void RunRead(PortResult& result, const printer::Opened& opened, bool forFile) {
  if (!CheckStatus(result, opened)) {
    result.message += "\nНичего не прочитано.";
    return;
  }
  HeaderTexts lines;
  for (int k = 0; k < kHeaderLineCount; ++k) {
    if (interrupt::Requested()) {
      Fail(result, interrupt::ExitCode(), "прервано: " + ReadSoFar(k));
      return;
    }
    const printer::Exchange exchange = printer::ReadLine(k);
    const printer::Verdict verdict = printer::Judge(exchange);
    if (verdict.exitCode != 0) {
      Fail(result, verdict.exitCode,
           "чтение строки " + std::to_string(k + 1) + ": " + verdict.message + "\n" + ReadSoFar(k));
      return;
    }
    lines[k] = codepage::Cp1251ToUtf8(exchange.reply);
    const std::string unfit = forFile ? UnfitForFile(lines[k]) : std::string();
    if (!unfit.empty()) {
      Fail(result, exit_code::kPrinterError,
           "строка " + std::to_string(k + 1) + " из принтера не помещается в файл заголовка: " + unfit);
      return;
    }
  }
  result.lines = lines;
}

void Verify(PortResult& result, const HeaderLines& header) {
  std::string mismatches;
  for (int k = 0; k < kHeaderLineCount; ++k) {
    if (interrupt::Requested()) {
      Fail(result, interrupt::ExitCode(), "прервано: " + VerifiedSoFar(k));
      return;
    }
    const printer::Exchange exchange = printer::ReadLine(k);
    const printer::Verdict verdict = printer::Judge(exchange);
    if (verdict.exitCode != 0) {
      Fail(result, verdict.exitCode,
           "проверка строки " + std::to_string(k + 1) + ": " + verdict.message + "\n" + VerifiedSoFar(k));
      return;
    }
    if (exchange.reply != header.cp1251[k]) {
      mismatches += (mismatches.empty() ? "" : "\n") + std::string("строка ") + std::to_string(k + 1) +
                    " прочитана иначе: записано «" + header.utf8[k] + "», прочитано «" +
                    codepage::Cp1251ToUtf8(exchange.reply) + "»";
    }
  }
  if (!mismatches.empty()) {
    Fail(result, exit_code::kMismatch, mismatches);
    return;
  }
  result.report.push_back("проверка: все 8 строк прочитаны такими, какими записаны");
}

void RunWrite(PortResult& result, const printer::Opened& opened, const HeaderLines& header, bool verify) {
  result.lines = header.utf8;
  if (!CheckStatus(result, opened)) {
    result.message += "\nНичего не записано.";
    return;
  }
  for (int k = 0; k < kHeaderLineCount; ++k) {
    if (interrupt::Requested()) {
      Fail(result, interrupt::ExitCode(), "прервано: " + WrittenSoFar(k));
      return;
    }
    const printer::Exchange exchange = printer::WriteLine(k, header.cp1251[k]);
    const printer::Verdict verdict = printer::Judge(exchange);
    if (verdict.exitCode != 0) {
      Fail(result, verdict.exitCode,
           "запись строки " + std::to_string(k + 1) + ": " + verdict.message + "\n" +
               StoppedWrite(k, exchange));
      return;
    }
  }
  result.report.push_back("записаны " + LineRange(1, kHeaderLineCount));
  if (verify) {
    Verify(result, header);
  }
}

}  // namespace

std::string LineRange(int first, int last) {
  if (first == last) {
    return "строка " + std::to_string(first);
  }
  return "строки " + std::to_string(first) + "–" + std::to_string(last);
}

PortResult RunJob(const Options& options, const std::string& port, const HeaderLines* header) {
  PortResult result;
  result.port = port;
  PortTarget target;
  std::string error;
  if (port != kAutoPort && !ResolvePort(port, target, error)) {
    Fail(result, exit_code::kUsage, error);
    return result;
  }
  console::StartProgress(port + ": обмен", ExchangesOf(options));
  printer::Opened opened;
  if (port == kAutoPort) {
    const FoundPrinter found = FindPrinter(options.baud, options.probeWaitMs, {});
    if (!found.found) {
      Fail(result, found.interrupted ? interrupt::ExitCode() : exit_code::kNoReply,
           found.interrupted ? "прервано при поиске принтера."
                             : "принтер не найден ни на одном COM-порту:\n" + found.tried);
      console::EndProgress();
      return result;
    }
    result.found = true;
    result.port = "COM" + std::to_string(found.com);
    opened.device = found.device;
    opened.baud = found.baud;
  } else {
    opened = printer::Open(port, target, options.baud, options.probeWaitMs);
  }
  result.device = opened.device;
  result.baud = opened.baud;
  result.baudFound = options.baud == 0 && opened.baud != 0;
  if (opened.exitCode != 0) {
    Fail(result, opened.exitCode, opened.message);
    console::EndProgress();
    return result;
  }
  switch (options.command) {
    case Command::Status:
      RunStatus(result, opened);
      break;
    case Command::Read:
      RunRead(result, opened, !options.json);
      break;
    case Command::Write:
      if (header != nullptr) {
        RunWrite(result, opened, *header, options.verify);
      }
      break;
    case Command::Apply:
    case Command::Ports:
      break;
  }
  printer::Close();
  console::EndProgress();
  return result;
}

}  // namespace cli
