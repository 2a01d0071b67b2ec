#pragma once
// What the operator is told after an error stopped writing or reading the
// eight lines: which lines went through and which did not. Lines are numbered
// 1 to 8 from the top, as in every message of the window.
//
//   job    lines done   message
//   write  0            Ничего не записано.
//   write  1            Записана строка 1 из 8. Строки 2–8 не записаны.
//   write  2 to 6       Записаны строки 1–N из 8. Строки N+1–8 не записаны.
//   write  7            Записаны строки 1–7 из 8. Строка 8 не записана.
//   read   0            Ничего не прочитано.
//   read   1            Прочитана строка 1 из 8.
//   read   2 to 7       Прочитаны строки 1–N из 8.
//
// A read says nothing of the lines it did not reach: their edits keep the
// texts they had, which the operator sees.

#include <string>

namespace work_done {

enum class LineJob { Write, Read };

// done: the lines that went through before the error, 0 to 8.
std::string Message(LineJob job, int done);

}  // namespace work_done
