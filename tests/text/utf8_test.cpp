// The program's one UTF-8 decoder and encoder: every length at its edges,
// and every way bytes fail to be UTF-8.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>

#include "text/utf8.h"

namespace {

// The decoder serves tables converted while the program is compiled.
constexpr char32_t DecodedAtCompileTime(std::string_view text) {
  char32_t c = 0;
  return utf8::DecodeOne(text, 0, c) == 0 ? char32_t{0xFFFFFFFF} : c;
}
static_assert(DecodedAtCompileTime("\xD0\x96") == U'Ж');
static_assert(DecodedAtCompileTime("\xC0\x80") == 0xFFFFFFFF);

TEST(Utf8, EachLengthAtItsEdgesDecodesAndEncodesBackToTheSameBytes) {
  struct Case {
    std::string bytes;
    char32_t c;
  };
  const Case cases[] = {
      {std::string(1, '\0'), 0x0},
      {"\x7F", 0x7F},
      {"\xC2\x80", 0x80},
      {"\xDF\xBF", 0x7FF},
      {"\xE0\xA0\x80", 0x800},
      {"\xED\x9F\xBF", 0xD7FF},
      {"\xEE\x80\x80", 0xE000},
      {"\xEF\xBF\xBF", 0xFFFF},
      {"\xF0\x90\x80\x80", 0x10000},
      {"\xF4\x8F\xBF\xBF", 0x10FFFF},
      {"\xD1\x97", U'ї'},
      {"\xE2\x84\x96", U'№'},
  };
  for (const Case& c : cases) {
    char32_t decoded = 0;
    EXPECT_EQ(utf8::DecodeOne(c.bytes + "rest", 0, decoded), c.bytes.size())
        << std::hex << static_cast<uint32_t>(c.c);
    EXPECT_EQ(decoded, c.c);
    std::string encoded = "x";
    utf8::Append(encoded, c.c);
    EXPECT_EQ(encoded, "x" + c.bytes) << std::hex << static_cast<uint32_t>(c.c);
  }
}

TEST(Utf8, BytesThatAreNotUtf8DecodeToNothingAndLeaveTheCharacterAlone) {
  const char* const cases[] = {
      "\x80",              // a continuation byte alone
      "\xC3",              // cut short
      "\xE2\x82",          // cut short
      "\xC3(",             // a lead byte, then no continuation
      "\xC0\x80",          // overlong NUL
      "\xE0\x9F\xBF",      // overlong U+07FF
      "\xF0\x8F\xBF\xBF",  // overlong U+FFFF
      "\xED\xA0\x80",      // a surrogate
      "\xF4\x90\x80\x80",  // above U+10FFFF
      "\xF8\x88\x80\x80\x80",
      "\xFF",
  };
  for (const std::string_view bytes : cases) {
    char32_t c = U'?';
    EXPECT_EQ(utf8::DecodeOne(bytes, 0, c), 0U) << testing::PrintToString(std::string(bytes));
    EXPECT_EQ(c, U'?');
  }
  char32_t c = 0;
  EXPECT_EQ(utf8::DecodeOne("ab", 2, c), 0U) << "past the end";
  EXPECT_EQ(utf8::DecodeOne("a\xD0\x96", 1, c), 2U) << "from inside a text";
  EXPECT_EQ(c, U'Ж');
}

}  // namespace
