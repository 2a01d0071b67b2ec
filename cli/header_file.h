#pragma once
// The header file: the eight lines of a printer's header as UTF-8 text.
//
// Exactly eight lines: 1 to 6 the header, 7 and 8 the advertising text. A
// newline ends each line; the one after the 8th is optional, so a file whose
// 8th line is empty ends "...line 7\n\n". CRLF line ends are accepted (the
// byte-order mark is the encoding's: header_encoding.h drops it); an empty
// line is an empty header line. Each
// line holds what the window lets an operator type: characters that
// Windows-1251 carries, no control characters, at most 36 of them (or the
// longer limit asked for, up to what one frame carries).

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

#include "job/line_rules.h"
#include "i18n/catalogue.h"

namespace cli {

// The line rules are the job layer's, the window's too.
inline constexpr int kHeaderLineCount = job::kLineCount;
inline constexpr int kDefaultMaxLength = job::kDefaultMaxLength;
inline constexpr int kLongestMaxLength = job::kLongestMaxLength;
// Far more than eight of the longest lines, with a four-byte character each and CRLF.
inline constexpr std::size_t kLargestHeaderFile = 16 * 1024;

struct HeaderLines {
  job::EightLines utf8;    // as in the file, without the line ends
  job::EightLines cp1251;  // the bytes that go to the printer
};

// Checks a whole file. fileName is how messages name it ("-" for standard
// input). On failure: false, and error names the file, the line (1 to 8)
// and the problem.
bool ParseHeaderFile(std::string_view content, std::string_view fileName, int maxLength, HeaderLines& lines,
                     std::string& error);

// Checks one line: "" when it may be sent, else the problem.
std::string LineProblem(std::string_view utf8, int maxLength);

// The file for eight lines: each line and its newline.
std::string FormatHeaderFile(const job::EightLines& utf8);

// "" when the header file can hold this text as one line (no control
// characters); else why it cannot.
std::string UnfitForFile(std::string_view utf8);

// How messages name a header file: "стандартный ввод" for "-".
// "файл заголовка {1}": the file as the messages name it, in the user's language.
inline constexpr std::string_view kHeaderFileNamed = i18n::Mark("файл заголовка {1}");

std::string FileLabel(std::string_view fileName);

}  // namespace cli
