// The sentence that says what a job did, for every way a job can end, and
// the per-line account the front ends render. Lines are numbered from 1.

#include "job/sentences.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "job/account.h"
#include "i18n/catalogue.h"
#include "link/link.h"

namespace {

using job::Account;
using job::CheckState;
using job::JobKind;
using job::Phase;
using job::WriteState;

// A write that stopped at line index with that line in state; the lines before it written.
// index kLineCount: all eight written (state names no line).
Account StoppedWrite(int index, WriteState state) {
  Account account;
  account.job = JobKind::Write;
  // A negative index stands for a job that ended at the status check, before the first line. With
  // kLineCount the phase is still Lines and the line is 8, so ReadBack and WrittenWithoutReadBack
  // set both fields again.
  account.ended = index < 0 ? Phase::Status : Phase::Lines;
  account.line = index;
  for (int i = 0; i < index; ++i) {
    account.written[static_cast<std::size_t>(i)] = WriteState::Written;
  }
  // Neither -1 nor kLineCount names a line, and -1 cast to std::size_t would be a huge index.
  if (index >= 0 && index < job::kLineCount) {
    account.written[static_cast<std::size_t>(index)] = state;
  }
  return account;
}

// A write of all eight lines, read back with the lines in checked (1 to 8)
// mismatched, or stopped in the read-back at line stoppedAt (from 0).
Account ReadBack(const std::vector<int>& mismatched, int stoppedAt = -1) {
  Account account = StoppedWrite(job::kLineCount, WriteState::Written);
  account.readBack = true;
  account.ended = stoppedAt < 0 ? Phase::Done : Phase::ReadBack;
  // For a finished job this is -1, which replaces the 8 left by StoppedWrite.
  account.line = stoppedAt;
  const int checked = stoppedAt < 0 ? job::kLineCount : stoppedAt;
  for (int i = 0; i < checked; ++i) {
    account.checked[static_cast<std::size_t>(i)] = CheckState::Verified;
  }
  // Runs after the loop above because it overwrites Verified for these lines. The numbers count
  // from 1, so 3 changes checked[2].
  for (const int n : mismatched) {
    account.checked[static_cast<std::size_t>(n - 1)] = CheckState::Mismatched;
  }
  return account;
}

Account StoppedRead(int index) {
  Account account;
  account.job = JobKind::Read;
  account.ended = index < 0 ? Phase::Status : index >= job::kLineCount ? Phase::Done : Phase::Lines;
  account.line = index;
  // The bound holds the loop within the eight lines for an index above kLineCount; for -1 and 0 it
  // does not run at all.
  for (int i = 0; i < std::min(index, job::kLineCount); ++i) {
    account.read[static_cast<std::size_t>(i)] = true;
  }
  return account;
}

// Differs from ReadBack({}) in that readBack is not set and no line is marked as checked, and that
// is what separates "Записаны строки 1–8." from "Записаны и проверены строки 1–8."
Account WrittenWithoutReadBack() {
  Account account = StoppedWrite(job::kLineCount, WriteState::Written);
  account.ended = Phase::Done;
  account.line = -1;
  return account;
}

TEST(Sentence, EveryWayAJobEndsHasItsOwnWordsAndTheVerbAgreesWithTheCount) {
  struct Case {
    const char* name;
    Account account;
    const char* sentence;
  };
  const Case cases[] = {
      {"status check failed", StoppedWrite(-1, WriteState::NotWritten), "Ничего не записано."},
      {"line 1 not written", StoppedWrite(0, WriteState::NotWritten), "Ничего не записано."},
      {"line 2 not written", StoppedWrite(1, WriteState::NotWritten),
       "Записана строка 1 из 8. Строки 2–8 не записаны."},
      {"line 3 not written", StoppedWrite(2, WriteState::NotWritten),
       "Записаны строки 1–2 из 8. Строки 3–8 не записаны."},
      {"line 5 not written", StoppedWrite(4, WriteState::NotWritten),
       "Записаны строки 1–4 из 8. Строки 5–8 не записаны."},
      {"line 7 not written", StoppedWrite(6, WriteState::NotWritten),
       "Записаны строки 1–6 из 8. Строки 7–8 не записаны."},
      {"line 8 not written", StoppedWrite(7, WriteState::NotWritten),
       "Записаны строки 1–7 из 8. Строка 8 не записана."},
      {"line 1 unconfirmed", StoppedWrite(0, WriteState::Unconfirmed),
       "Строка 1 отправлена, но принтер её не подтвердил: записана ли она, неизвестно. Строки 2–8 не "
       "записаны."},
      {"line 2 unconfirmed", StoppedWrite(1, WriteState::Unconfirmed),
       "Записана строка 1 из 8. Строка 2 отправлена, но принтер её не подтвердил: записана ли она, "
       "неизвестно. Строки 3–8 не записаны."},
      {"line 4 unconfirmed", StoppedWrite(3, WriteState::Unconfirmed),
       "Записаны строки 1–3 из 8. Строка 4 отправлена, но принтер её не подтвердил: записана ли она, "
       "неизвестно. Строки 5–8 не записаны."},
      {"line 7 unconfirmed", StoppedWrite(6, WriteState::Unconfirmed),
       "Записаны строки 1–6 из 8. Строка 7 отправлена, но принтер её не подтвердил: записана ли она, "
       "неизвестно. Строка 8 не записана."},
      {"line 8 unconfirmed", StoppedWrite(7, WriteState::Unconfirmed),
       "Записаны строки 1–7 из 8. Строка 8 отправлена, но принтер её не подтвердил: записана ли она, "
       "неизвестно."},
      {"written, no read-back", WrittenWithoutReadBack(), "Записаны строки 1–8."},
      {"verified", ReadBack({}), "Записаны и проверены строки 1–8."},
      {"one mismatch", ReadBack({3}),
       "Записаны строки 1–8, но при проверке принтер вернул другой текст в строке 3."},
      {"two mismatches", ReadBack({3, 5}),
       "Записаны строки 1–8, но при проверке принтер вернул другой текст в строках 3, 5."},
      {"read-back stopped at 1", ReadBack({}, 0),
       "Записаны строки 1–8; проверка прервана, ни одна строка не проверена."},
      {"read-back stopped at 2", ReadBack({}, 1),
       "Записаны строки 1–8; проверка прервана, проверена строка 1."},
      {"read-back stopped at 6", ReadBack({}, 5),
       "Записаны строки 1–8; проверка прервана, проверены строки 1–5."},
      {"read status failed", StoppedRead(-1), "Ничего не прочитано."},
      {"read stopped at 1", StoppedRead(0), "Ничего не прочитано."},
      {"read stopped at 2", StoppedRead(1), "Прочитана строка 1 из 8."},
      {"read stopped at 3", StoppedRead(2), "Прочитаны строки 1–2 из 8."},
      {"read stopped at 8", StoppedRead(7), "Прочитаны строки 1–7 из 8."},
      {"read all", StoppedRead(8), "Прочитаны строки 1–8."},
  };
  for (const Case& c : cases) {
    // The accounts are built by hand, so this checks the wording alone, with no port or printer
    // involved.
    EXPECT_EQ(job::Sentence(c.account), c.sentence) << c.name;
  }
}

TEST(Account, ListsEachLineByItsStateAndHoldsOnlyWhatThePrinterIsKnownToHave) {
  Account account = StoppedWrite(3, WriteState::Unconfirmed);
  // Each line gets a different text, so a HeldText that is off by one line would show.
  account.sent = {"a", "b", "c", "d", "e", "f", "g", "h"};
  EXPECT_EQ(job::LinesWritten(account, WriteState::Written), (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(job::LinesWritten(account, WriteState::Unconfirmed), (std::vector<int>{4}));
  EXPECT_EQ(job::LinesWritten(account, WriteState::NotWritten), (std::vector<int>{5, 6, 7, 8}));
  EXPECT_EQ(job::HeldText(account, 2), std::optional<std::string>("c"));
  EXPECT_EQ(job::HeldText(account, 3), std::nullopt) << "unconfirmed: unknown";
  EXPECT_EQ(job::HeldText(account, 4), std::nullopt);

  Account checked = ReadBack({2});
  checked.sent = account.sent;
  checked.text[1] = "X";
  EXPECT_EQ(job::LinesChecked(checked, CheckState::Mismatched), (std::vector<int>{2}));
  EXPECT_EQ(job::HeldText(checked, 1), std::optional<std::string>("X")) << "what the printer returned";
  // The job ran to its end, Phase::Done, and still counts as failed because one line came back
  // different.
  EXPECT_EQ(job::FailureOf(checked), job::Failure::Mismatch);
  EXPECT_EQ(job::FailureOf(ReadBack({})), job::Failure::None);
}

TEST(Account, TheFailureIsTheKindOfTheMessageShownWithTheLostLineFirst) {
  struct Case {
    uint32_t flags;
    job::Failure failure;
  };
  // The first row sets two flags at once and expects LineLost, so the order in which flags are
  // judged matters; the other rows set one flag each.
  const Case cases[] = {
      {ErrorFlag::LineLost | ErrorFlag::NoReply, job::Failure::LineLost},
      {ErrorFlag::NoReply, job::Failure::NoReply},
      {ErrorFlag::Refused, job::Failure::Refused},
      {ErrorFlag::Checksum, job::Failure::Checksum},
      {0x00000200, job::Failure::PrinterStatus},
  };
  for (const Case& c : cases) {
    Account account = StoppedWrite(2, WriteState::NotWritten);
    // StoppedWrite records no exchange, so the flags under test are put into a last exchange that
    // is marked as having run.
    account.anyExchange = true;
    account.last.ran = true;
    account.last.flags = c.flags;
    EXPECT_EQ(job::FailureOf(account), c.failure) << std::hex << c.flags;
  }
  // No exchange is recorded here: the interrupted mark alone must be enough to name the failure.
  Account interrupted = StoppedWrite(2, WriteState::NotWritten);
  interrupted.interrupted = true;
  EXPECT_EQ(job::FailureOf(interrupted), job::Failure::Interrupted);
}

}  // namespace

// ---- The next step after a failed job, by cause, in both front ends' words and both languages.

namespace next_step {

// A write stopped at line 3 (index 2) in state, its last exchange with flags.
Account FailedWrite(WriteState state, uint32_t flags) {
  // The state and the flags are set independently, because the next step depends on both.
  // StoppedWrite comes from the unnamed namespace above, which is visible throughout this source
  // file.
  Account account = StoppedWrite(2, state);
  account.anyExchange = true;
  account.last.ran = true;
  account.last.frameSent = true;
  account.last.flags = flags;
  return account;
}

// Switches the language for one scope. The setting outlives the object unless it is put back, so
// the destructor does that even when a failed ASSERT leaves the test early. It goes back to
// Russian and not to the language found at the start, so an inner object would end an outer one's
// Ukrainian too soon.
class InUkrainian {
 public:
  InUkrainian() { i18n::SetLanguage(i18n::Language::Ukrainian); }
  ~InUkrainian() { i18n::SetLanguage(i18n::Language::Russian); }
  // The destructor of a copy would switch the language back while the first object is still in
  // use.
  InUkrainian(const InUkrainian&) = delete;
  InUkrainian& operator=(const InUkrainian&) = delete;
};

TEST(NextStep, EachCauseNamesItsStepInTheWindowsAndTheCommandLinesWords) {
  struct Case {
    const char* cause;
    WriteState state;
    uint32_t flags;
    const char* window;
    const char* cli;
    const char* windowUk;
  };
  // The last two Russian window texts come from the same flag, NoReply, and differ only by state:
  // with nothing written the advice is about the connection, with a line in doubt it is to read
  // the printer. A lost line comes before that doubt, as the second row shows with Unconfirmed.
  const Case cases[] = {
      {"a printer status error", WriteState::NotWritten, 0x00000200,
       "Устраните причину («Нет бумаги»), нажмите «Подключить» и снова «Запрограммировать».",
       "Устраните причину («Нет бумаги») и запустите задание снова.",
       "Усуньте причину («Немає паперу»), натисніть «Підключити» і знову «Запрограмувати»."},
      {"the line lost", WriteState::Unconfirmed, ErrorFlag::LineLost | ErrorFlag::NoReply,
       "Проверьте кабель и адаптер COM-порта, затем нажмите «Подключить».",
       "Проверьте кабель и адаптер COM-порта и запустите задание снова.",
       "Перевірте кабель і адаптер COM-порту, потім натисніть «Підключити»."},
      {"no answer, nothing sent", WriteState::NotWritten, ErrorFlag::NoReply,
       "Проверьте, что 5-й переключатель регистратора в состоянии OFF, кабель подключён, а скорость "
       "совпадает со скоростью принтера; затем нажмите «Подключить».",
       "Проверьте, что 5-й переключатель регистратора в состоянии OFF, кабель подключён, а скорость (-b) "
       "совпадает со скоростью принтера.",
       "Перевірте, що 5-й перемикач реєстратора у стані OFF, кабель під’єднано, а швидкість збігається зі "
       "швидкістю принтера; потім натисніть «Підключити»."},
      {"a line sent, unconfirmed", WriteState::Unconfirmed, ErrorFlag::NoReply,
       "Что хранит принтер, покажет «Прочитать» (после «Подключить»).",
       "Что хранит принтер, покажет tivlan-cli read.",
       "Що зберігає принтер, покаже «Прочитати» (після «Підключити»)."},
  };
  for (const Case& c : cases) {
    const Account account = FailedWrite(c.state, c.flags);
    EXPECT_EQ(job::NextStep(account, job::Audience::Window), c.window) << c.cause;
    EXPECT_EQ(job::NextStep(account, job::Audience::Cli), c.cli) << c.cause;
    // The two parts are joined by a single newline, the sentence first.
    EXPECT_EQ(job::SentenceAndNextStep(account, job::Audience::Window),
              job::Sentence(account) + "\n" + c.window)
        << c.cause;
    // Declared after the Russian expectations and destroyed at the end of each pass, so the next
    // row starts in Russian again. Moving it up would make the checks above compare Ukrainian
    // texts.
    const InUkrainian uk;
    EXPECT_EQ(job::NextStep(account, job::Audience::Window), c.windowUk) << c.cause;
  }
}

TEST(NextStep, AJobThatDidNotFailOrStoppedOnRequestHasNone) {
  Account done = ReadBack({});
  // FailureOf reports a mismatch as a failure, yet no step is offered for it: the sentence already
  // names the lines that came back different.
  Account mismatched = ReadBack({3});
  Account stopped = StoppedWrite(2, WriteState::NotWritten);
  // Marked as having run an exchange, so the empty step cannot be put down to a job that never
  // reached the printer.
  stopped.interrupted = true;
  stopped.anyExchange = true;
  stopped.last.ran = true;
  for (const Account& account : {done, mismatched, stopped}) {
    EXPECT_EQ(job::NextStep(account, job::Audience::Window), "");
    // With no step to add, the result is the bare sentence, without a newline at its end.
    EXPECT_EQ(job::SentenceAndNextStep(account, job::Audience::Cli), job::Sentence(account));
  }
}

TEST(SentencesInUkrainian, CountLinesByTheUkrainianRuleAndKeepTheDashes) {
  const InUkrainian uk;
  EXPECT_EQ(job::CountedLines(1), "1 рядок");
  EXPECT_EQ(job::CountedLines(3), "3 рядки");
  EXPECT_EQ(job::CountedLines(5), "5 рядків");
  // 22 takes the form of 3 and not of 5: the last digit decides, except for 11 to 14.
  EXPECT_EQ(job::CountedLines(22), "22 рядки");
  EXPECT_EQ(job::Sentence(StoppedWrite(4, WriteState::NotWritten)),
            "Записано рядки 1–4 з 8. Рядки 5–8 не записано.");
  EXPECT_EQ(job::Sentence(StoppedWrite(1, WriteState::Unconfirmed)),
            "Записано рядок 1 з 8. Рядок 2 надіслано, але принтер його не підтвердив: чи записано його, невідомо. "
            "Рядки 3–8 не записано.");
  EXPECT_EQ(job::Sentence(StoppedWrite(-1, WriteState::NotWritten)), "Нічого не записано.");
  // Mismatched lines are listed one by one with commas, while the written ones are given as a
  // range with a dash.
  EXPECT_EQ(job::Sentence(ReadBack({3, 5})),
            "Записано рядки 1–8, але під час перевірки принтер повернув інший текст у рядках 3, 5.");
}

}  // namespace next_step
