/*
 * Lists the lines whose read-back differs, converting both sides from Windows-1251 to UTF-8 before
 * control bytes are made visible.
 */
#include "app/ReadBackText.h"

#include "app/WindowTexts.h"
#include "job/shown_text.h"
#include "i18n/catalogue.h"
#include "i18n/format.h"
#include "text/codepage.h"

namespace read_back_text {

std::string Differences(const job::Account& account) {
  std::string text;
  for (const int n : job::LinesChecked(account, job::CheckState::Mismatched)) {
    const auto index = static_cast<std::size_t>(n - 1);
    const std::string written = codepage::Cp1251ToUtf8(account.sent[index]);
    // A mismatched line without a returned text is shown as empty.
    const std::string returned = job::Shown(codepage::Cp1251ToUtf8(account.text[index].value_or("")));
    // The newline goes before each entry but the first, so none trails.
    text += (text.empty() ? "" : "\n") + i18n::Format(i18n::Tr(texts::kReadBackDiffers),
                                                     {std::to_string(n), job::Shown(written), returned});
  }
  return text;
}

}  // namespace read_back_text
