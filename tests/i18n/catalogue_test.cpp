// The catalogue: the Ukrainian form of every text the sources mark, with the
// same placeholders; counted words in both languages; the numbered places.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "i18n/catalogue.h"
#include "i18n/catalogue_table.h"
#include "i18n/format.h"
#include "marked_texts.h"

namespace {

using i18n::Language;

// Sets the language for a case and puts Russian back after it.
class InLanguage {
 public:
  // The language is a setting outside this object, so a case must not leave Ukrainian behind for
  // the next one. The destructor also runs when an ASSERT leaves the test early. It sets Russian
  // rather than the language found on entry, so an inner guard that ends also ends the effect of
  // an outer one.
  explicit InLanguage(Language language) { i18n::SetLanguage(language); }
  ~InLanguage() { i18n::SetLanguage(Language::Russian); }
  InLanguage(const InLanguage&) = delete;
  InLanguage& operator=(const InLanguage&) = delete;
};

// Looks a marked text up by its number of forms: one form is a plain text and n is ignored;
// otherwise the vector must hold three, as forms[1] and forms[2] are read unchecked. The signature
// fits the Lookup that CatalogueProblems takes.
std::optional<std::string> Ukrainian(const std::vector<std::string>& forms, std::size_t n) {
  const std::optional<std::string_view> text =
      forms.size() == 1 ? i18n::Translation(Language::Ukrainian, forms[0])
                        : i18n::TranslationN(Language::Ukrainian, forms[0], forms[1], forms[2], n);
  if (!text) {
    return std::nullopt;
  }
  return std::string(*text);
}

// Every marked text of the program's own folders.
std::vector<MarkedText> MarkedInTheSources() {
  std::vector<MarkedText> marked;
  const std::filesystem::path root = TIVLAN_SOURCE_ROOT;
  for (const char* folder : {"app", "cli", "header", "i18n", "link", "platform", "sim", "text", "vcl"}) {
    // recursive_directory_iterator throws on a path that is not there, so a folder missing from
    // the tree is passed over.
    if (!std::filesystem::is_directory(root / folder)) {
      continue;
    }
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root / folder)) {
      const std::string extension = entry.path().extension().string();
      if (!entry.is_regular_file() || (extension != ".cpp" && extension != ".h")) {
        continue;
      }
      // Binary mode hands the scanner the file's bytes without any line-end conversion.
      std::ifstream file(entry.path(), std::ios::binary);
      std::stringstream text;
      text << file.rdbuf();
      // The path is made relative to the root, so a problem names its place as folder/file:line
      // wherever the tree lies.
      const std::vector<MarkedText> found =
          MarkedTexts(text.str(), std::filesystem::relative(entry.path(), root).string());
      marked.insert(marked.end(), found.begin(), found.end());
    }
  }
  return marked;
}

}  // namespace

TEST(Catalogue, EveryTextTheSourcesMarkHasItsUkrainianFormWithTheSamePlaceholders) {
  const std::vector<MarkedText> marked = MarkedInTheSources();
  // The window's captions, the printer's messages and the line problems at least.
  EXPECT_GE(marked.size(), 60U);
  // Each problem is a failure of its own and none stops the loop, so one run lists all that has to
  // be translated.
  for (const std::string& problem : CatalogueProblems(marked, Ukrainian)) {
    ADD_FAILURE() << problem;
  }
}

TEST(Catalogue, EveryEntryKeepsItsPlaceholders) {
  // This goes from the catalogue's side, so an entry that no source marks is checked too.
  for (const i18n::CatalogueEntry& entry : i18n::Entries(Language::Ukrainian)) {
    EXPECT_EQ(i18n::Placeholders(entry.text), i18n::Placeholders(entry.russian)) << "po/uk.po:" << entry.line;
  }
  for (const i18n::CataloguePlural& entry : i18n::Plurals(Language::Ukrainian)) {
    // Each plural form is held against the Russian singular, so a form that drops the number's
    // place fails even if the other forms keep it.
    for (const std::string_view form : entry.forms) {
      EXPECT_EQ(i18n::Placeholders(form), i18n::Placeholders(entry.one)) << "po/uk.po:" << entry.line;
    }
  }
}

// The rule the code follows is the one the PO file declares to the translators' tools.
TEST(Catalogue, TheUkrainianFileDeclaresThePluralRuleTheProgramFollows) {
  // The text must match to the character, spaces and final line break included. By this rule 21
  // takes form 0 (21%10 is 1, 21%100 is not 11), 22 form 1, and 12 form 2, because 12%100 lies
  // between 10 and 19.
  EXPECT_NE(i18n::Header(Language::Ukrainian)
                .find("Plural-Forms: nplurals=3; plural=(n%10==1 && n%100!=11 ? 0 : n%10>=2 && n%10<=4 && "
                      "(n%100<10 || n%100>=20) ? 1 : 2);\n"),
            std::string_view::npos)
      << i18n::Header(Language::Ukrainian);
}

// The checker itself, on a fixture: what it must find and what it must leave alone.
TEST(MarkedTexts, TakesEveryMarkedLiteralAndNothingElse) {
  const std::string source = R"cpp(
    // Tr("in a comment") is no mark
    /* Mark("nor in this one") */
    const auto a = i18n::Tr("один");
    const auto b = Mark(
        "два "
        "слова\r\n");
    const auto c = i18n::TrN("строка", "строки", "строк", n);
    const auto d = Tr(row.text);  // a lookup, not a mark
    const auto e = NotTr("x");    // another function
    const char* f = "Tr(\"inside a literal\")";
    const char g = '"';
    const auto h = Tr("после \"кавычки\"");
  )cpp";
  const std::vector<MarkedText> marked = MarkedTexts(source, "f.cpp");
  // An ASSERT, since the checks below index the four entries.
  ASSERT_EQ(marked.size(), 4U);
  EXPECT_EQ(marked[0].where, "f.cpp:4");
  EXPECT_EQ(marked[0].forms, std::vector<std::string>{"один"});
  // Adjacent literals are joined and their escapes decoded: the source holds a backslash and a
  // letter, the result a real CR LF.
  EXPECT_EQ(marked[1].forms, std::vector<std::string>{"два слова\r\n"});
  EXPECT_EQ(marked[2].forms, (std::vector<std::string>{"строка", "строки", "строк"}));
  EXPECT_EQ(marked[3].where, "f.cpp:13");
  EXPECT_EQ(marked[3].forms, std::vector<std::string>{"после \"кавычки\""});
}

TEST(MarkedTexts, AMissingTranslationOrALostPlaceholderIsAProblem) {
  const std::vector<MarkedText> marked = {
      {"a.cpp:1", {"Строка {1} из {2}"}},
      {"a.cpp:2", {"Нет перевода"}},
      {"a.cpp:3", {"Порт {device}"}},
      {"a.cpp:4", {"строка", "строки", "строк"}},
  };
  // The return type is spelled out because the branches return both literals and nullopt, from
  // which none could be deduced.
  const Lookup lookup = [](const std::vector<std::string>& forms,
                           std::size_t n) -> std::optional<std::string> {
    if (forms[0] == "Строка {1} из {2}") {
      return "Рядок {2} з {1}";  // another order, the same places: fine
    }
    if (forms[0] == "Порт {device}") {
      return "Порт {пристрій}";  // a translated placeholder
    }
    // Only n = 5 falls through to nullopt, so the checker has to ask for a count of the third kind
    // to notice the gap.
    if (forms[0] == "строка" && n != 5) {
      return n == 1 ? "рядок" : "рядки";  // the many form missing
    }
    return std::nullopt;
  };
  const std::vector<std::string> problems = CatalogueProblems(marked, lookup);
  // The vectors are compared whole, so the order of the marks counts, and a.cpp:1 must give no
  // problem.
  const std::vector<std::string> expected = {
      "a.cpp:2: no translation of «Нет перевода»",
      "a.cpp:3: «Порт {device}» and «Порт {пристрій}» have other placeholders",
      "a.cpp:4: no translation of «строк»",
  };
  EXPECT_EQ(problems, expected);
}

// Counted words take each language's form: the Russian source and the Ukrainian catalogue.
TEST(Catalogue, CountedWordsTakeTheFormOfEachLanguage) {
  struct Case {
    std::size_t n;
    const char* russian;
    const char* ukrainian;
  };
  // The teens and their hundreds (11, 12, 14, 111, 112) take the many form despite their last
  // digit; 1004 takes the few form, as 1004%100 is 4.
  const Case cases[] = {
      {0, "строк", "рядків"},    {1, "строка", "рядок"},   {2, "строки", "рядки"},   {3, "строки", "рядки"},
      {4, "строки", "рядки"},    {5, "строк", "рядків"},   {8, "строк", "рядків"},   {11, "строк", "рядків"},
      {12, "строк", "рядків"},   {14, "строк", "рядків"},  {21, "строка", "рядок"},  {22, "строки", "рядки"},
      {25, "строк", "рядків"},   {101, "строка", "рядок"}, {111, "строк", "рядків"}, {112, "строк", "рядків"},
      {1004, "строки", "рядки"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(i18n::TrN("строка", "строки", "строк", c.n), c.russian) << c.n;
    // Made after the Russian check and destroyed at the end of each pass, so the next count starts
    // in Russian again.
    const InLanguage ukrainian(Language::Ukrainian);
    EXPECT_EQ(i18n::TrN("строка", "строки", "строк", c.n), c.ukrainian) << c.n;
  }
}

TEST(Catalogue, TheChosenLanguageGivesItsTextAndRussianIsTheFallback) {
  EXPECT_EQ(i18n::Tr("Нет бумаги"), "Нет бумаги");
  const InLanguage ukrainian(Language::Ukrainian);
  EXPECT_EQ(i18n::Tr("Нет бумаги"), "Немає паперу");
  EXPECT_EQ(i18n::Tr("Таймаут"), "Тайм-аут");
  EXPECT_EQ(i18n::Tr("Запрограммировать"), "Запрограмувати");
  EXPECT_EQ(i18n::Tr("Текст, которого нет в каталоге"), "Текст, которого нет в каталоге");
  // With no catalogue entry the Russian forms are used, and 5 picks the third of them.
  EXPECT_EQ(i18n::TrN("слово", "слова", "слов", 5), "слов");
  // The Label's line breaks are part of the text: the catalogue keeps them.
  EXPECT_EQ(i18n::Tr("Перед программированием заголовка и рекламного \r\n"
                     "текста убедитесь, что 5-ый переключатель регистратора \r\n"
                     "в состоянии OFF"),
            "Перед програмуванням заголовка та рекламного \r\n"
            "тексту переконайтеся, що 5-й перемикач реєстратора \r\n"
            "у стані OFF");
}

TEST(Format, PutsEachValueInItsNumberedPlace) {
  struct Case {
    const char* pattern;
    const char* expected;
  };
  // Places count from 1 and two values are given, so {0} and {3} stay as written, as does the
  // unclosed brace.
  const Case cases[] = {
      {"строка {1}: записано «{2}»", "строка 3: записано «АБВ»"},
      {"«{2}» у рядку {1}", "«АБВ» у рядку 3"},
      {"{1}{1}", "33"},
      {"{3} {0} {device} {} {x", "{3} {0} {device} {} {x"},  // no such value: left as it is
      {"", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(i18n::Format(c.pattern, {"3", "АБВ"}), c.expected) << c.pattern;
  }
  // The list comes back sorted with repeats kept: a translation may reorder its places, but losing
  // one of two {2} still shows.
  EXPECT_EQ(i18n::Placeholders("{2} a {device} {1} {2}"),
            (std::vector<std::string>{"{1}", "{2}", "{2}", "{device}"}));
}
