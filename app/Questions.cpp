#include "app/Questions.h"

#include "i18n/catalogue.h"
#include "i18n/format.h"

namespace questions {

std::string ReplaceTyped(const std::vector<int>& lines) {
  std::string numbers;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    numbers += (i == 0 ? "" : ", ") + std::to_string(lines[i]);
  }
  return i18n::Format(lines.size() == 1
                          ? i18n::Tr("Прочитанные строки заменят введённый текст в строке {1}. Прочитать?")
                          : i18n::Tr("Прочитанные строки заменят введённый текст в строках {1}. Прочитать?"),
                      {numbers});
}

std::string ConnectAtRate(int32_t triedRate, int32_t foundRate) {
  return i18n::Format(
      i18n::Tr("На скорости {1} бод принтер не ответил; он отвечает на {2} бод. Подключиться на этой скорости?"),
      {std::to_string(triedRate), std::to_string(foundRate)});
}

}  // namespace questions
