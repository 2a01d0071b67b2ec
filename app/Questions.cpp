/*
 * Puts line numbers or a baud rate into the question's sentence and leaves asking it to the
 * caller.
 */
#include "app/Questions.h"

namespace questions {

std::string ReplaceTyped(const std::vector<int>& lines) {
  std::string text = lines.size() == 1 ? "Прочитанные строки заменят введённый текст в строке "
                                       : "Прочитанные строки заменят введённый текст в строках ";
  for (std::size_t i = 0; i < lines.size(); ++i) {
    // The numbers are printed as given, already counted from 1: 2 and 5 become "2, 5".
    text += (i == 0 ? "" : ", ") + std::to_string(lines[i]);
  }
  return text + ". Прочитать?";
}

std::string ConnectAtRate(int32_t baud) {
  return "Принтер отвечает на скорости " + std::to_string(baud) + " бод. Подключиться на этой скорости?";
}

}  // namespace questions
