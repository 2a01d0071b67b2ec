#include "app/ReadBackText.h"

#include "header/shown_text.h"
#include "i18n/catalogue.h"
#include "i18n/format.h"
#include "text/codepage.h"

namespace read_back_text {

std::string Differences(const header::Account& account) {
  std::string text;
  for (const int n : header::LinesChecked(account, header::CheckState::Mismatched)) {
    const auto index = static_cast<std::size_t>(n - 1);
    const std::string written = codepage::Cp1251ToUtf8(account.sent[index]);
    const std::string returned = header::Shown(codepage::Cp1251ToUtf8(account.text[index].value_or("")));
    text += (text.empty() ? "" : "\n") + i18n::Format(i18n::Tr("строка {1}: записано «{2}», прочитано «{3}»"),
                                                     {std::to_string(n), header::Shown(written), returned});
  }
  return text;
}

}  // namespace read_back_text
