#pragma once
// The header file's bytes as the UTF-8 text that the header file's rules
// read, whichever way a Windows user saved it:
//  - with a UTF-16 byte-order mark (FF FE little-endian, FE FF big-endian:
//    what Notepad calls "Unicode" and "Unicode big endian"): UTF-16, whatever
//    encoding was asked for;
//  - with a UTF-8 byte-order mark: UTF-8 (the mark is dropped);
//  - otherwise the encoding asked for: UTF-8 (the default), which must be
//    UTF-8 from end to end, or Windows-1251 (--encoding cp1251: what Notepad
//    calls "ANSI" on a Russian or Ukrainian Windows), byte for byte.
// The one mark at the start is dropped, here alone; a second one (U+FEFF
// right after it) is refused: the file was saved twice over, or glued
// together. Line ends are left as they are: the rules take LF and CR LF.

#include <string>
#include <string_view>

#include "i18n/catalogue.h"

namespace cli {

enum class HeaderEncoding { kUtf8, kCp1251 };

// The names --encoding takes: "utf-8" ("utf8") and "cp1251" ("windows-1251"),
// in any case. false for any other name.
bool ParseHeaderEncoding(std::string_view name, HeaderEncoding& encoding);

// The names, as messages list them: "utf-8 или cp1251".
inline constexpr std::string_view kHeaderEncodingNames = i18n::Mark("utf-8 или cp1251");

// Turns the file's bytes into UTF-8 text. fileName is how messages name the
// file ("-" for standard input). On failure: false, utf8 untouched, and error
// names the file, the line (1, 2, ...) and the problem; for bytes that are not
// UTF-8 a second line names both ways out: --encoding cp1251, or saving the
// file as UTF-8.
bool DecodeHeaderFile(std::string_view bytes, std::string_view fileName, HeaderEncoding encoding,
                      std::string& utf8, std::string& error);

}  // namespace cli
