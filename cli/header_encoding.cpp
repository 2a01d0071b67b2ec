/*
 * Turns a header file's raw bytes into checked UTF-8. DecodeHeaderFile picks the way by the
 * byte-order mark first and the requested encoding second, then goes through DecodeUtf16,
 * CheckUtf8 or the Windows-1251 conversion. All three ways meet in one local text, where a second
 * mark is looked for before the result is handed out. Both checkers count lines as they go, so
 * that an error can name the place.
 */
#include "cli/header_encoding.h"

#include <cstdint>
#include <cstdio>

#include "cli/header_file.h"
#include "i18n/format.h"
#include "job/sentences.h"
#include "text/codepage.h"
#include "text/utf8.h"

namespace cli {
namespace {

constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";
constexpr std::string_view kUtf16LittleMark = "\xFF\xFE";
constexpr std::string_view kUtf16BigMark = "\xFE\xFF";

struct EncodingName {
  std::string_view name;
  HeaderEncoding encoding;
};
constexpr EncodingName kEncodingNames[] = {
    {"utf-8", HeaderEncoding::kUtf8},
    {"utf8", HeaderEncoding::kUtf8},
    {"cp1251", HeaderEncoding::kCp1251},
    {"windows-1251", HeaderEncoding::kCp1251},
};

constexpr std::string_view kSecondMark =
    i18n::Mark("{1}: вторая метка порядка байтов (U+FEFF) сразу после первой; в начале файла бывает только одна");

constexpr std::string_view kBothWays = i18n::Mark(
    "Файл в кодировке Windows-1251 («ANSI» в Блокноте) читается с --encoding cp1251; "
    "или сохраните его в UTF-8 (в Блокноте: «Сохранить как», кодировка UTF-8).");

// Folds only A to Z, independent of the locale; that is enough for the ASCII names in
// kEncodingNames.
bool SameIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) {
    return false;
  }
  for (std::size_t k = 0; k < a.size(); ++k) {
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    if (lower(a[k]) != lower(b[k])) {
      return false;
    }
  }
  return true;
}

// digits is the least number of hex digits, filled with zeros: Hex(0xA, 2) gives "0x0A".
std::string Hex(unsigned value, int digits) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%0*X", digits, value);
  return text;
}

std::string LineLabel(std::string_view fileName, int line) {
  return i18n::Format(i18n::Tr(kHeaderFileNamed), {FileLabel(fileName)}) + ", " + job::LineNumbered(line);
}

// UTF-8 from end to end, or the first place where it is not.
// After a UTF-8 byte-order mark the file says it is UTF-8, and --encoding would not change that:
// then the message names no way out.
bool CheckUtf8(std::string_view text, std::string_view fileName, bool marked, std::string& error) {
  int line = 1;
  int characters = 0;  // on this line, before pos
  std::size_t pos = 0;
  char32_t c = 0;
  while (pos < text.size()) {
    const std::size_t size = utf8::DecodeOne(text, pos, c);
    if (size == 0) {
      // Counts the good characters before the bad byte on its line: "ab" followed by a stray 0xFF
      // is reported as byte 0xFF after 2 characters.
      const auto count = static_cast<std::size_t>(characters);
      error = LineLabel(fileName, line) + ": " +
              i18n::Format(i18n::Tr("байты не в кодировке UTF-8 (байт {1} после {2})"),
                           {Hex(static_cast<unsigned char>(text[pos]), 2),
                            std::to_string(count) + " " +
                                std::string(i18n::TrN("символа", "символов", "символов", count))});
      if (!marked) {
        error += "\n" + std::string(i18n::Tr(kBothWays));
      }
      return false;
    }
    if (c == U'\n') {
      ++line;
      characters = 0;
    } else if (c != U'\r') {
      // A carriage return is left out of the count, so CRLF files give the same numbers as LF
      // files.
      ++characters;
    }
    // DecodeOne gives the length of the character in bytes; the zero that would stall this loop
    // has returned above.
    pos += size;
  }
  return true;
}

// UTF-16 after its byte-order mark, in the byte order the mark gave.
bool DecodeUtf16(std::string_view units, bool bigEndian, std::string_view fileName, std::string& out,
                 std::string& error) {
  // The loop below takes two bytes at a time, and unitAt reads k + 1; an even size keeps both
  // within the text.
  if (units.size() % 2 != 0) {
    error = i18n::Format(i18n::Tr("{1}: текст UTF-16 (так говорит метка порядка байтов в начале), но число байтов "
                                  "в нём нечётное"),
                         {i18n::Format(i18n::Tr(kHeaderFileNamed), {FileLabel(fileName)})});
    return false;
  }
  // k is a byte offset, not a unit index. The bytes 04 1F in big-endian order and 1F 04 in
  // little-endian order both give 0x041F.
  const auto unitAt = [&](std::size_t k) {
    const auto first = static_cast<unsigned char>(units[k]);
    const auto second = static_cast<unsigned char>(units[k + 1]);
    return static_cast<std::uint16_t>(bigEndian ? (first << 8) | second : (second << 8) | first);
  };
  int line = 1;
  for (std::size_t k = 0; k < units.size(); k += 2) {
    const std::uint16_t unit = unitAt(k);
    char32_t c = unit;
    if (unit >= 0xD800 && unit <= 0xDBFF && k + 2 < units.size() && unitAt(k + 2) >= 0xDC00 &&
        unitAt(k + 2) <= 0xDFFF) {
      // Joins a high and a low half: D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600. The
      // extra step of k passes over the low half, which the loop would otherwise refuse as
      // unpaired.
      c = 0x10000 + ((static_cast<char32_t>(unit) - 0xD800) << 10) + (unitAt(k + 2) - 0xDC00);
      k += 2;
    } else if (unit >= 0xD800 && unit <= 0xDFFF) {
      // Reached by a low half that comes first, and by a high half at the end of the text or
      // before anything but a low half.
      error = i18n::Format(i18n::Tr("{1}: в тексте UTF-16 половина суррогатной пары без второй ({2})"),
                           {LineLabel(fileName, line), Hex(unit, 4)});
      return false;
    }
    if (c == U'\n') {
      ++line;
    }
    utf8::Append(out, c);
  }
  return true;
}

}  // namespace

// Leaves encoding as it was when the name is not known.
bool ParseHeaderEncoding(std::string_view name, HeaderEncoding& encoding) {
  for (const EncodingName& entry : kEncodingNames) {
    if (SameIgnoringCase(name, entry.name)) {
      encoding = entry.encoding;
      return true;
    }
  }
  return false;
}

bool DecodeHeaderFile(std::string_view bytes, std::string_view fileName, HeaderEncoding encoding,
                      std::string& utf8, std::string& error) {
  std::string text;
  // Tested before the requested encoding, so a UTF-16 mark wins even over cp1251.
  if (bytes.starts_with(kUtf16LittleMark) || bytes.starts_with(kUtf16BigMark)) {
    const bool bigEndian = bytes.starts_with(kUtf16BigMark);
    if (!DecodeUtf16(bytes.substr(2), bigEndian, fileName, text, error)) {
      return false;
    }
  } else if (bytes.starts_with(kUtf8Mark) || encoding == HeaderEncoding::kUtf8) {
    // Also true when cp1251 was asked for but the file has a UTF-8 mark; CheckUtf8 then leaves out
    // the advice on encodings.
    const bool marked = bytes.starts_with(kUtf8Mark);
    if (marked) {
      bytes.remove_prefix(kUtf8Mark.size());
    }
    if (!CheckUtf8(bytes, fileName, marked, error)) {
      return false;
    }
    text = bytes;
  } else {
    text = codepage::Cp1251ToUtf8(bytes);
  }
  // Windows-1251 has no U+FEFF: only after a mark can the text start with one.
  if (text.starts_with(kUtf8Mark)) {
    // One test serves both marked forms: a second mark in UTF-16 has become the same three UTF-8
    // bytes by now.
    error = i18n::Format(i18n::Tr(kSecondMark), {LineLabel(fileName, 1)});
    return false;
  }
  // The caller's string is set only here, after every check has passed.
  utf8 = std::move(text);
  return true;
}

}  // namespace cli
