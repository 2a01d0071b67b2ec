/*
 * Fills the operator's questions with line numbers or baud rates; asking them is left to the
 * caller.
 */
#include "app/Questions.h"

#include "app/WindowTexts.h"
#include "i18n/catalogue.h"
#include "i18n/format.h"
#include "job/sentences.h"

namespace questions {

std::string WriteSamples() {
  return std::string(i18n::Tr(texts::kWriteSamples));
}

std::string ReplaceTyped(const std::vector<int>& lines) {
  // {3} takes the singular text, {1, 3} the plural one.
  return i18n::Format(i18n::Tr(lines.size() == 1 ? texts::kReplaceTypedLine : texts::kReplaceTypedLines),
                      {job::NumberList(lines)});
}

std::string ConnectAtRate(int32_t triedRate, int32_t foundRate) {
  return i18n::Format(i18n::Tr(texts::kConnectAtRate), {std::to_string(triedRate), std::to_string(foundRate)});
}

}  // namespace questions
