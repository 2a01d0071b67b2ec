#pragma once
// What the window asks before it acts, each a question with the buttons Yes and No, in the
// operator's language: before writing the edits' sample texts, before a read replaces
// lines the operator typed (naming them), and after a connect found the printer at
// another rate (naming both). The texts are in app/WindowTexts.h.

#include <cstdint>
#include <string>
#include <vector>

namespace questions {

std::string WriteSamples();

// lines: 1 to 8, in order, at least one.
std::string ReplaceTyped(const std::vector<int>& lines);

// triedRate: the rate chosen, which heard nothing; foundRate: the one the printer answered.
std::string ConnectAtRate(int32_t triedRate, int32_t foundRate);

}  // namespace questions
