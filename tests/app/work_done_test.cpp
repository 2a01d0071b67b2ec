// What the operator is told after an error stopped the write or the read,
// for every number of lines that went through before it.

#include "app/WorkDone.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using work_done::LineJob;

TEST(WorkDone, EveryCountHasItsOwnWordsWithLinesNumberedFromOne) {
  struct Case {
    LineJob job;
    int done;
    const char* message;
  };
  const Case cases[] = {
      {LineJob::Write, 0, "Ничего не записано."},
      {LineJob::Write, 1, "Записана строка 1 из 8. Строки 2–8 не записаны."},
      {LineJob::Write, 2, "Записаны строки 1–2 из 8. Строки 3–8 не записаны."},
      {LineJob::Write, 4, "Записаны строки 1–4 из 8. Строки 5–8 не записаны."},
      {LineJob::Write, 6, "Записаны строки 1–6 из 8. Строки 7–8 не записаны."},
      {LineJob::Write, 7, "Записаны строки 1–7 из 8. Строка 8 не записана."},
      {LineJob::Read, 0, "Ничего не прочитано."},
      {LineJob::Read, 1, "Прочитана строка 1 из 8."},
      {LineJob::Read, 2, "Прочитаны строки 1–2 из 8."},
      {LineJob::Read, 7, "Прочитаны строки 1–7 из 8."},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(work_done::Message(c.job, c.done), c.message)
        << (c.job == LineJob::Write ? "write " : "read ") << c.done;
  }
}

}  // namespace
