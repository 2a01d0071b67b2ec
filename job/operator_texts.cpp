#include "job/operator_texts.h"

#include <cstdio>

#include "i18n/catalogue.h"
#include "i18n/format.h"

namespace job {
namespace {

void Replace(std::string& text, std::string_view field, std::string_view value) {
  const std::size_t at = text.find(field);
  if (at != std::string::npos) {
    text.replace(at, field.size(), value);
  }
}

}  // namespace

std::string CodePoint(char32_t c) {
  char text[16];
  std::snprintf(text, sizeof text, "U+%04X", static_cast<unsigned>(c));
  return text;
}

std::string ByteHex(unsigned char b) {
  char text[8];
  std::snprintf(text, sizeof text, "0x%02X", b);
  return text;
}

std::string_view LineNoun(std::size_t count, bool capital) {
  // A sentence's first word ("Строка 3 не записана.") takes the capital.
  return capital ? i18n::TrN("Строка", "Строки", "Строк", count) : i18n::TrN("строка", "строки", "строк", count);
}

const PrinterMessage* FirstPrinterMessage(uint32_t errorFlags) {
  for (const PrinterMessage& message : kPrinterMessages) {
    if ((errorFlags & message.bit) != 0) {
      return &message;
    }
  }
  return nullptr;
}

namespace {

std::vector<std::string> FlagTexts(uint32_t errorFlags, bool translated) {
  std::vector<std::string> texts;
  for (const PrinterMessage& row : kPrinterMessages) {
    if (!row.statusBit || (errorFlags & row.bit) == 0) {
      continue;
    }
    const std::string_view text = translated ? i18n::Tr(row.text) : row.text;
    bool listed = false;
    for (const std::string& seen : texts) {
      listed = listed || seen == text;
    }
    if (!listed) {
      texts.emplace_back(text);
    }
  }
  return texts;
}

}  // namespace

std::vector<std::string> StatusFlagTexts(uint32_t errorFlags) {
  return FlagTexts(errorFlags, true);
}

std::vector<std::string> StatusFlagSourceTexts(uint32_t errorFlags) {
  return FlagTexts(errorFlags, false);
}

const OpenFailureRow& OpenFailureRowOf(PortFailure reason) {
  for (const OpenFailureRow& row : kOpenFailures) {
    if (row.reason == reason) {
      return row;
    }
  }
  return kOpenFailures.back();
}

std::string FillIn(std::string_view text, std::string_view device, int32_t baud) {
  std::string filled(i18n::Tr(text));
  Replace(filled, "{device}", device);
  Replace(filled, "{baud}", std::to_string(baud));
  return filled;
}

std::string WindowLineProblem(int item, const LineCheck& check) {
  const std::string line = std::to_string(item + 1);
  switch (check.fault) {
    case LineFault::NotUtf8:
    case LineFault::NotInCodePage:
      return i18n::Format(
          i18n::Tr("Строка {1} содержит знак, которого нет в кодировке принтера. Ничего не записано."),
          {line});
    case LineFault::Control:
      return i18n::Format(i18n::Tr("Строка {1} содержит управляющий знак. Ничего не записано."), {line});
    case LineFault::TooLong:
      return i18n::Format(
          i18n::Tr("Строка {1} длиннее {2} знаков и не помещается в команду принтера. Ничего не записано."),
          {line, std::to_string(kLongestMaxLength)});
    case LineFault::None:
      break;
  }
  return {};
}

std::string LineProblem(const LineCheck& check, int maxLength) {
  const auto n = static_cast<std::size_t>(check.position);
  const std::string place = std::to_string(check.position);
  switch (check.fault) {
    case LineFault::NotUtf8:
      return i18n::Format(
          i18n::Tr("байты не в кодировке UTF-8 (байт {1} после {2})"),
          {ByteHex(check.byte), place + " " + std::string(i18n::TrN("символа", "символов", "символов", n))});
    case LineFault::Control:
      return i18n::Format(i18n::Tr("символ {1} — управляющий ({2})"), {place, CodePoint(check.character)});
    case LineFault::NotInCodePage:
      return i18n::Format(i18n::Tr("символа {1} «{2}» ({3}) нет в кодовой странице Windows-1251"),
                          {place, check.glyph, CodePoint(check.character)});
    case LineFault::TooLong:
      return i18n::Format(i18n::Tr("{1}, а можно не больше {2}"),
                          {place + " " + std::string(i18n::TrN("символ", "символа", "символов", n)),
                           std::to_string(maxLength)});
    case LineFault::None:
      break;
  }
  return {};
}

}  // namespace job
