/*
 * Looks up Ukrainian texts by their Russian originals, for single messages and for counted words.
 * The generated tables are sorted and checked for duplicates at compile time, and Translation and
 * TranslationN search them by the same ordering. Tr and TrN apply the current language, held in
 * one process-wide atomic, and fall back to the Russian text when nothing is found.
 */
#include "i18n/catalogue.h"

#include <algorithm>
#include <atomic>
#include <tuple>

#include "i18n/catalogue_table.h"

namespace i18n {
namespace {

// uk_catalogue.inc, generated from po/uk.po at build time (po_to_cpp.cmake):
// kUkHeader, kUkEntries, kUkPlurals, in the PO file's order.
#include "uk_catalogue.inc"

constexpr bool ByRussian(const CatalogueEntry& a, const CatalogueEntry& b) {
  return a.russian < b.russian;
}

// The tuple holds references into p, so it must not outlive the row it was made from.
constexpr auto PluralKey(const CataloguePlural& p) {
  return std::tie(p.one, p.few, p.many);
}

constexpr bool ByForms(const CataloguePlural& a, const CataloguePlural& b) {
  return PluralKey(a) < PluralKey(b);
}

// Sorted at compile time, so that a lookup is a binary search and the PO file keeps the translators' order.
template <typename Row, std::size_t N, typename Less>
consteval std::array<Row, N> Sorted(std::array<Row, N> rows, Less less) {
  std::sort(rows.begin(), rows.end(), less);
  return rows;
}

// Compares neighbours only, so rows must already be sorted by the same less; a duplicate then
// fails the build through the assertions below.
template <typename Row, std::size_t N, typename Less>
consteval bool Unique(const std::array<Row, N>& rows, Less less) {
  return std::adjacent_find(rows.begin(), rows.end(), [less](const Row& a, const Row& b) {
           return !less(a, b) && !less(b, a);
         }) == rows.end();
}

constexpr auto kUk = Sorted(kUkEntries, ByRussian);
constexpr auto kUkN = Sorted(kUkPlurals, ByForms);
static_assert(Unique(kUk, ByRussian), "po/uk.po: a msgid comes twice");
static_assert(Unique(kUkN, ByForms), "po/uk.po: a counted word comes twice");

// Relaxed access is enough because no other data is published through this value; the tables are
// constants.
std::atomic<Language> g_language{Language::Russian};

std::string_view RussianForm(std::string_view one, std::string_view few, std::string_view many,
                             std::size_t n) {
  const std::array<std::string_view, kPluralForms> forms = {one, few, many};
  return forms[PluralIndex(n)];
}

}  // namespace

void SetLanguage(Language language) {
  g_language.store(language, std::memory_order_relaxed);
}

Language CurrentLanguage() {
  return g_language.load(std::memory_order_relaxed);
}

std::span<const CatalogueEntry> Entries(Language language) {
  if (language == Language::Ukrainian) {
    return kUk;
  }
  // Russian has no table, since its texts are the lookup keys themselves.
  return {};
}

std::span<const CataloguePlural> Plurals(Language language) {
  if (language == Language::Ukrainian) {
    return kUkN;
  }
  return {};
}

std::string_view Header(Language language) {
  return language == Language::Ukrainian ? kUkHeader : std::string_view();
}

std::optional<std::string_view> Translation(Language language, std::string_view russian) {
  if (language == Language::Russian) {
    // Returns the caller's own view, so the result lives only as long as the text passed in.
    return russian;
  }
  const std::span<const CatalogueEntry> entries = Entries(language);
  // Only the russian field takes part in the ordering; the other fields are fillers.
  const CatalogueEntry key{russian, {}, 0};
  const auto found = std::lower_bound(entries.begin(), entries.end(), key, ByRussian);
  // lower_bound gives the first entry not less than the key, which for an absent text is the next
  // larger one, so equality has to be tested too.
  if (found == entries.end() || found->russian != russian) {
    return std::nullopt;
  }
  return found->text;
}

std::optional<std::string_view> TranslationN(Language language, std::string_view one, std::string_view few,
                                             std::string_view many, std::size_t n) {
  if (language == Language::Russian) {
    return RussianForm(one, few, many, n);
  }
  const std::span<const CataloguePlural> plurals = Plurals(language);
  // All three forms make up the key, so words that share one form but differ in another remain
  // separate entries.
  const CataloguePlural key{one, few, many, {}, 0};
  const auto found = std::lower_bound(plurals.begin(), plurals.end(), key, ByForms);
  if (found == plurals.end() || PluralKey(*found) != PluralKey(key)) {
    return std::nullopt;
  }
  return found->forms[PluralIndex(n)];
}

std::string_view Tr(std::string_view russian) {
  return Translation(CurrentLanguage(), russian).value_or(russian);
}

std::string_view TrN(std::string_view one, std::string_view few, std::string_view many, std::size_t n) {
  // The language is read once per call, so a concurrent SetLanguage cannot mix two languages
  // within one lookup.
  if (const auto text = TranslationN(CurrentLanguage(), one, few, many, n)) {
    return *text;
  }
  return RussianForm(one, few, many, n);
}

}  // namespace i18n
