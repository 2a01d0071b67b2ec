#include "cli/printer_text.h"

#include "job/operator_texts.h"
#include "text/utf8.h"
#include "text/codepage.h"
#include "i18n/catalogue.h"
#include "i18n/format.h"

namespace cli {
namespace {

bool ControlByte(unsigned char b) {
  return b < 0x20 || b == 0x7F;
}

}  // namespace

std::string UnfitPrinterLine(std::string_view cp1251) {
  for (std::size_t k = 0; k < cp1251.size(); ++k) {
    const auto b = static_cast<unsigned char>(cp1251[k]);
    const std::string place = std::to_string(k + 1);
    if (ControlByte(b)) {
      return i18n::Format(i18n::Tr("байт {1} ({2}) — управляющий"), {place, job::ByteHex(b)});
    }
    // A byte with no character in the code page reads as a control character, which no file line holds.
    char32_t c = 0;
    const std::string text = codepage::Cp1251ToUtf8(cp1251.substr(k, 1));
    std::size_t pos = 0;
    if (utf8::DecodeOne(text, pos, c) == 0 || utf8::IsControl(c)) {
      return i18n::Format(i18n::Tr("байт {1} ({2}) — в Windows-1251 такого знака нет"), {place, job::ByteHex(b)});
    }
  }
  return {};
}

}  // namespace cli
