// The compiler of catalogues (i18n/po_to_cpp.cmake) on a PO file with what
// such a file may hold: each translated entry as it is written, the rest left out.

#include <gtest/gtest.h>

#include <string_view>

#include "i18n/catalogue_table.h"

namespace {
using i18n::CatalogueEntry;
using i18n::CataloguePlural;
#include "tricky_catalogue.inc"
}  // namespace

TEST(PoCompiler, TakesEveryTranslatedEntryAsItIsWritten) {
  ASSERT_EQ(kTrickyEntries.size(), 3U);
  EXPECT_EQ(kTrickyEntries[0].russian, "a;b [c] d;");
  EXPECT_EQ(kTrickyEntries[0].text, "а;б [в] г;");
  EXPECT_EQ(kTrickyEntries[0].line, 8);
  EXPECT_EQ(kTrickyEntries[1].russian, "line \"one\"\ntwo\\ {1}\t");
  EXPECT_EQ(kTrickyEntries[1].text, "рядок \"один\"\nдва\\ {1}\t");
  EXPECT_EQ(kTrickyEntries[2].russian, "${NOT_A_VARIABLE} @ONLY@ \\;");
  EXPECT_EQ(kTrickyEntries[2].text, kTrickyEntries[2].russian);
  EXPECT_NE(kTrickyHeader.find("nplurals=3;"), std::string_view::npos);
}

TEST(PoCompiler, ACountedWordCarriesItsThreeRussianAndThreeTranslatedForms) {
  // The one with an empty form is left out: a word is translated in all its forms or not at all.
  ASSERT_EQ(kTrickyPlurals.size(), 1U);
  const CataloguePlural& apple = kTrickyPlurals[0];
  EXPECT_EQ(apple.one, "яблоко");
  EXPECT_EQ(apple.few, "яблока");
  EXPECT_EQ(apple.many, "яблок");
  EXPECT_EQ(apple.forms[0], "яблуко");
  EXPECT_EQ(apple.forms[1], "яблука");
  EXPECT_EQ(apple.forms[2], "яблук");
}
