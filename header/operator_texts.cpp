/*
 * Picks and fills in the operator's wording from the tables in the header. The lookups walk their
 * tables from the top, so row order decides which message wins and in what order texts appear. The
 * line problems are worded from the LineCheck that CheckLine fills, whose position means something
 * different for each fault.
 */
#include "header/operator_texts.h"

#include <cstdio>

#include "header/plural.h"

namespace header {
namespace {

// Replaces the first occurrence only, and leaves a text without the field as it is, so FillIn can
// be given rows that name neither device nor speed.
void Replace(std::string& text, std::string_view field, std::string_view value) {
  const std::size_t at = text.find(field);
  if (at != std::string::npos) {
    text.replace(at, field.size(), value);
  }
}

}  // namespace

std::string CodePoint(char32_t c) {
  char text[16];
  // Four digits are a minimum: 0x9 gives U+0009 and 0x1F600 gives U+1F600. Even eight digits fit
  // the buffer.
  std::snprintf(text, sizeof text, "U+%04X", static_cast<unsigned>(c));
  return text;
}

std::string ByteHex(unsigned char b) {
  char text[8];
  std::snprintf(text, sizeof text, "0x%02X", b);
  return text;
}

const PrinterMessage* FirstPrinterMessage(uint32_t errorFlags) {
  for (const PrinterMessage& message : kPrinterMessages) {
    if ((errorFlags & message.bit) != 0) {
      // Points into the constant table, so the caller neither frees it nor has to copy it.
      return &message;
    }
  }
  return nullptr;
}

std::vector<std::string> StatusFlagTexts(uint32_t errorFlags) {
  std::vector<std::string> texts;
  for (const PrinterMessage& row : kPrinterMessages) {
    if (!row.statusBit || (errorFlags & row.bit) == 0) {
      continue;
    }
    bool listed = false;
    for (const std::string& seen : texts) {
      // Different bits can share a text: 0x40 and 0x100 carry the same one, and with both set it
      // is listed once.
      listed = listed || seen == row.text;
    }
    if (!listed) {
      texts.emplace_back(row.text);
    }
  }
  return texts;
}

const OpenFailureRow& OpenFailureRowOf(PortFailure reason) {
  for (const OpenFailureRow& row : kOpenFailures) {
    if (row.reason == reason) {
      return row;
    }
  }
  // Relies on the PortFailure::None row staying last in kOpenFailures; a row added after it would
  // become the fallback.
  return kOpenFailures.back();
}

std::string FillIn(std::string_view text, std::string_view device, int32_t baud) {
  std::string filled(text);
  Replace(filled, "{device}", device);
  Replace(filled, "{baud}", std::to_string(baud));
  return filled;
}

std::string WindowLineProblem(int item, const LineCheck& check) {
  const std::string line = "Строка " + std::to_string(item + 1);
  switch (check.fault) {
    case LineFault::NotUtf8:
    case LineFault::NotInCodePage:
      return line + " содержит знак, которого нет в кодировке принтера. Ничего не записано.";
    case LineFault::Control:
      return line + " содержит управляющий знак. Ничего не записано.";
    case LineFault::TooLong:
      // Names the fixed frame limit, so it is right only for a check made with kLongestMaxLength.
      return line + " длиннее " + std::to_string(kLongestMaxLength) +
             " знаков и не помещается в команду принтера. Ничего не записано.";
    case LineFault::None:
      break;
  }
  return {};
}

std::string LineProblem(const LineCheck& check, int maxLength) {
  switch (check.fault) {
    case LineFault::NotUtf8:
      return "байты не в кодировке UTF-8 (байт " + ByteHex(check.byte) + " после " +
             Counted(static_cast<std::size_t>(check.position), "символа", "символов", "символов") + ")";
    case LineFault::Control:
      return "символ " + std::to_string(check.position) + " — управляющий (" + CodePoint(check.character) +
             ")";
    case LineFault::NotInCodePage:
      return "символа " + std::to_string(check.position) + " «" + check.glyph + "» (" +
             CodePoint(check.character) + ") нет в кодовой странице Windows-1251";
    case LineFault::TooLong:
      // position is the whole line's length here: 40 characters against a limit of 36 puts 40
      // first and 36 after it.
      return Counted(static_cast<std::size_t>(check.position), "символ", "символа", "символов") +
             ", а можно не больше " + std::to_string(maxLength);
    case LineFault::None:
      break;
  }
  return {};
}

}  // namespace header
