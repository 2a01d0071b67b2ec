/*
 * Checks the conversion between UTF-8 and Windows-1251 from three sides: each byte value out and
 * back, sample texts against their expected bytes, and input that must be refused.
 */
#include <gtest/gtest.h>

#include <string>

#include "text/codepage.h"

namespace {

TEST(Codepage, EveryByteRoundTripsExactly) {
  for (int b = 0; b < 256; ++b) {
    // The count constructor keeps byte 0 as a string of length one.
    const std::string byte(1, static_cast<char>(b));
    std::string back;
    ASSERT_TRUE(codepage::Utf8ToCp1251(codepage::Cp1251ToUtf8(byte), back)) << b;
    EXPECT_EQ(back, byte) << b;
  }
}

TEST(Codepage, UkrainianAndRussianTextsBecomeTheirBytes) {
  struct Case {
    const char* utf8;
    const char* cp1251;
  };
  // The literal holding \x98 is split in two because a hex escape would otherwise swallow the b
  // that follows.
  const Case cases[] = {
      {"У К Р А Ї Н А", "\xD3 \xCA \xD0 \xC0 \xAF \xCD \xC0"},
      {"м. К и ї в", "\xEC. \xCA \xE8 \xBF \xE2"},
      {"ДП \"Компанія\"", "\xC4\xCF \"\xCA\xEE\xEC\xEF\xE0\xED\xB3\xFF\""},
      {"Ёё Ґґ Єє №€", "\xA8\xB8 \xA5\xB4 \xAA\xBA \xB9\x88"},
      {"a\u0098b",
       "a\x98"
       "b"},  // the byte without a character travels as U+0098, both ways
      {"", ""},
  };
  for (const auto& c : cases) {
    std::string out;
    ASSERT_TRUE(codepage::Utf8ToCp1251(c.utf8, out)) << c.utf8;
    EXPECT_EQ(out, c.cp1251) << c.utf8;
    EXPECT_EQ(codepage::Cp1251ToUtf8(c.cp1251), c.utf8);
  }
}

TEST(Codepage, CharactersWithoutAByteAndBrokenUtf8AreRefusedNotReplaced) {
  for (const char* text :
       {"中", "A😀", "ä", "\xC3", "\xE2\x82", "\xC0\x80", "\xED\xA0\x80", "\xFF", "ok\x80"}) {
    // Starts non-empty to show that a refusal clears it, even for "ok\x80", whose first two
    // characters could be encoded.
    std::string out = "left";
    EXPECT_FALSE(codepage::Utf8ToCp1251(text, out)) << text;
    EXPECT_TRUE(out.empty());
  }
  EXPECT_TRUE(codepage::CanEncodeCp1251(U'Ї'));
  EXPECT_FALSE(codepage::CanEncodeCp1251(U'ä'));
  EXPECT_EQ(codepage::Cp1251ByteOf(U'я'), 0xFF);
}

}  // namespace
