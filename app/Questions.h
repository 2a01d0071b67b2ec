#pragma once
// What the window asks before it acts (UTF-8), each a question with «Да»
// and «Нет»:
//
//   the write, every edit still its sample   В полях образцы текста, а не заголовок этого магазина.
//                                            Записать их в принтер?
//   the read, lines 2 and 5 typed into       Прочитанные строки заменят введённый текст в строках 2, 5.
//                                            Прочитать?  (one line: в строке 2)
//   no answer at 9600, an answer at 57600    На скорости 9600 бод принтер не ответил; он отвечает на
//                                            57600 бод. Подключиться на этой скорости?

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace questions {

inline constexpr std::string_view kWriteSamples =
    "В полях образцы текста, а не заголовок этого магазина. Записать их в принтер?";

// lines: 1 to 8, in order, at least one.
std::string ReplaceTyped(const std::vector<int>& lines);

// triedRate: the rate chosen, which heard nothing; foundRate: the one the printer answered.
std::string ConnectAtRate(int32_t triedRate, int32_t foundRate);

}  // namespace questions
