#pragma once
// The compiled catalogues, for the tests that check them against the
// sources: each entry as the build took it from po/<language>.po (entries
// marked fuzzy or left untranslated are not taken).

#include <array>
#include <span>
#include <string_view>

#include "i18n/catalogue.h"
#include "i18n/plural.h"

namespace i18n {

struct CatalogueEntry {
  std::string_view russian;  // msgid
  std::string_view text;     // msgstr
  int line;                  // of the msgid in the PO file
};

// A counted word: msgid the Russian one form, msgid_plural the few form, and
// the many form in the entry's comment "#. ru-many: \"...\"".
struct CataloguePlural {
  std::string_view one;
  std::string_view few;
  std::string_view many;
  std::array<std::string_view, kPluralForms> forms;  // msgstr[0] … msgstr[2]
  int line;
};

std::span<const CatalogueEntry> Entries(Language language);
std::span<const CataloguePlural> Plurals(Language language);
// The PO file's header (the msgstr of the empty msgid), with its Plural-Forms line.
std::string_view Header(Language language);

}  // namespace i18n
