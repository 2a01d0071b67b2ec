/*
 * Applies the rules of the header file in both directions. ParseHeaderFile checks the size, splits
 * the content, checks the number of lines and then passes each line to job::CheckLine, which also
 * yields the bytes for the printer. It stops at the first problem, and the caller's lines change
 * only on full success. FormatHeaderFile writes the form that ParseHeaderFile reads, and
 * UnfitForFile tells whether a text can stand as one line of it.
 */
#include "cli/header_file.h"

#include <vector>

#include "job/operator_texts.h"
#include "job/sentences.h"
#include "i18n/format.h"
#include "text/codepage.h"
#include "text/utf8.h"

namespace cli {
namespace {

// The file's content split into lines at '\n', a '\r' before it dropped.
std::vector<std::string_view> SplitLines(std::string_view content) {
  // The views point into content, which must outlive them. "a\nb" and "a\nb\n" both give two
  // lines, since a newline at the very end starts no further line; empty content gives none.
  std::vector<std::string_view> lines;
  std::size_t start = 0;
  while (start < content.size()) {
    const std::size_t end = content.find('\n', start);
    std::string_view line = content.substr(start, end == std::string_view::npos ? end : end - start);
    // A '\r' at the end of content with no '\n' after it stays part of the line.
    if (end != std::string_view::npos && line.ends_with('\r')) {
      line.remove_suffix(1);
    }
    lines.push_back(line);
    if (end == std::string_view::npos) {
      break;
    }
    start = end + 1;
  }
  return lines;
}

// When a line is only too long, and a longer limit would take it: how to ask for one. "" otherwise.
// (The window has no such limit to raise: the hint is the command line's.)
std::string LongerLineHint(const job::LineCheck& check, int maxLength) {
  // For a line that is too long, check.position serves as the limit it would need: 40 against a
  // limit of 36 suggests --max-length 40. Past kLongestMaxLength no option would help, so there is
  // no hint.
  if (check.fault != job::LineFault::TooLong || check.position > kLongestMaxLength) {
    return {};
  }
  return "\n" + i18n::Format(i18n::Tr("Строки длиннее {1} символов, если принтер их печатает (широкая лента), "
                                     "принимаются с --max-length {2} (не больше {3})."),
                            {std::to_string(maxLength), std::to_string(check.position),
                             std::to_string(kLongestMaxLength)});
}

}  // namespace

std::string FileLabel(std::string_view fileName) {
  return fileName == "-" ? std::string(i18n::Tr("стандартный ввод")) : std::string(fileName);
}

// Runs the same check as ParseHeaderFile but drops the converted bytes; only the verdict matters
// here.
std::string LineProblem(std::string_view utf8, int maxLength) {
  std::string bytes;
  return job::LineProblem(job::CheckLine(utf8, maxLength, bytes), maxLength);
}

bool ParseHeaderFile(std::string_view content, std::string_view fileName, int maxLength, HeaderLines& lines,
                     std::string& error) {
  const std::string file = i18n::Format(i18n::Tr(kHeaderFileNamed), {FileLabel(fileName)});
  // Comes before the split, so an oversized file is not cut into lines first.
  if (content.size() > kLargestHeaderFile) {
    error = i18n::Format(i18n::Tr("{1}: больше {2} байт, а восемь строк заголовка столько не занимают"),
                         {file, std::to_string(kLargestHeaderFile)});
    return false;
  }
  const std::vector<std::string_view> split = SplitLines(content);
  if (split.size() != static_cast<std::size_t>(kHeaderLineCount)) {
    error = split.empty()
                ? i18n::Format(i18n::Tr("{1}: пустой, а нужно ровно 8 (строки 1–6 — заголовок, 7–8 — рекламный текст)"),
                               {file})
                : i18n::Format(i18n::Tr("{1}: {2}, а нужно ровно 8 (строки 1–6 — заголовок, 7–8 — рекламный текст)"),
                               {file, job::CountedLines(split.size())});
    return false;
  }
  HeaderLines parsed;
  for (int k = 0; k < kHeaderLineCount; ++k) {
    const std::string_view line = split[static_cast<std::size_t>(k)];
    // Fills parsed.cp1251[k] as it checks, so the two forms of a line share one index.
    const job::LineCheck check = job::CheckLine(line, maxLength, parsed.cp1251[k]);
    if (check.fault != job::LineFault::None) {
      error = file;
      error += ", " + job::LineNumbered(k + 1) + ": ";
      error += job::LineProblem(check, maxLength);
      error += LongerLineHint(check, maxLength);
      return false;
    }
    parsed.utf8[k] = std::string(line);
  }
  lines = std::move(parsed);
  return true;
}

// The newline after the last line matters when that line is empty: without it SplitLines would
// find seven lines, and ParseHeaderFile would refuse the file.
std::string FormatHeaderFile(const job::EightLines& utf8) {
  std::string out;
  for (const std::string& line : utf8) {
    out += line;
    out += '\n';
  }
  return out;
}

std::string UnfitForFile(std::string_view utf8) {
  std::size_t pos = 0;
  int count = 0;
  char32_t c = 0;
  while (pos < utf8.size()) {
    const std::size_t size = utf8::DecodeOne(utf8, pos, c);
    // Counts characters from 1, the bad one included: a control character after "a" is reported as
    // number 2.
    ++count;
    if (size == 0) {
      return i18n::Format(i18n::Tr("байт {1} не в кодировке UTF-8"),
                          {job::ByteHex(static_cast<unsigned char>(utf8[pos]))});
    }
    // A newline inside the text would make two lines of one when the file is read back.
    if (utf8::IsControl(c)) {
      return i18n::Format(i18n::Tr("символ {1} — управляющий ({2})"), {std::to_string(count), job::CodePoint(c)});
    }
    pos += size;
  }
  return {};
}

}  // namespace cli
