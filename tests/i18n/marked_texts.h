#pragma once
// The texts the program's sources mark for translation: every call of
// Tr("…"), Mark("…") and TrN("…", "…", "…", n) whose arguments are string
// literals (adjacent literals joined, escapes decoded), outside comments and
// other literals; and what is wrong with them against a catalogue.

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct MarkedText {
  std::string where;               // FILE:LINE
  std::vector<std::string> forms;  // one text, or TrN's one, few and many forms
};

std::vector<MarkedText> MarkedTexts(std::string_view source, const std::string& file);

// The translation of a text, or of a counted word's form for n, or nothing.
using Lookup =
    std::function<std::optional<std::string>(const std::vector<std::string>& forms, std::size_t n)>;

// One line per text that lacks its translation or whose translation has other placeholders.
std::vector<std::string> CatalogueProblems(const std::vector<MarkedText>& marked, const Lookup& lookup);
