#include "app/WorkDone.h"

#include <algorithm>
#include <string_view>

#include "app/HeaderText.h"

namespace work_done {
namespace {

// The words of one job: what no line, one line and several lines done say,
// and how the lines not done are named (empty: they are not named).
struct JobWords {
  std::string_view nothing;
  std::string_view doneOne;   // before "строка 1 из 8."
  std::string_view doneMany;  // before "строки 1–N из 8."
  std::string_view restOne;   // after "Строка 8"
  std::string_view restMany;  // after "Строки K–8"
};

constexpr JobWords kWrite = {"Ничего не записано.", "Записана", "Записаны", " не записана.", " не записаны."};
constexpr JobWords kRead = {"Ничего не прочитано.", "Прочитана", "Прочитаны", "", ""};

constexpr std::string_view kDash = "–";  // an en dash between the first and the last line

}  // namespace

std::string Message(LineJob job, int done) {
  const JobWords& words = job == LineJob::Write ? kWrite : kRead;
  constexpr int kAll = header_text::kLineCount;
  done = std::clamp(done, 0, kAll);
  if (done == 0) {
    return std::string(words.nothing);
  }
  const std::string all = std::to_string(kAll);
  std::string text = done == 1 ? std::string(words.doneOne) + " строка 1 из " + all + "."
                               : std::string(words.doneMany) + " строки 1" + std::string(kDash) +
                                     std::to_string(done) + " из " + all + ".";
  const int left = kAll - done;
  if (left == 1 && !words.restOne.empty()) {
    text += " Строка " + all + std::string(words.restOne);
  } else if (left > 1 && !words.restMany.empty()) {
    text += " Строки " + std::to_string(done + 1) + std::string(kDash) + all + std::string(words.restMany);
  }
  return text;
}

}  // namespace work_done
