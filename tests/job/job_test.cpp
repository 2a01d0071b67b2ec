// The job against the printer stand-in on a pty: the account of a write
// never calls a line the stand-in holds "not written", nor a line it lacks
// "written"; the read-back finds a line the printer keeps cut short; a read
// stops at its first error. Each fault hits one frame: frame 1 is the status
// check, frames 2 to 9 lines 1 to 8, frames 10 to 17 their read-back.

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "job/job.h"
#include "job/sentences.h"
#include "link/link.h"
#include "support/no_real_ports.h"
#include "support/stand_in.h"

namespace {

using job::WriteState;

const job::EightLines kLines = {"A1", "B2", "C3", "D4", "E5", "F6", "G7", "H8"};

class Job : public testing::Test {
 protected:
  // The stand-in with a fault on one frame (none: "").
  void Start(const std::string& fault) { StartWith(fault.empty() ? Args{} : Args{"--fault", fault}); }

  using Args = std::vector<std::string>;
  void StartWith(const Args& options) {
    test_support::KeepOffRealPorts();
    Args args = {"--line", "2=old"};
    args.insert(args.end(), options.begin(), options.end());
    ASSERT_TRUE(standIn_.Start(args)) << standIn_.Error();
    ::setenv("TIVLAN_COM1", standIn_.DevicePath().c_str(), 1);
    test_support::NoComsFrom(2);
    ASSERT_GE(OpenPort(1, 9600), 0);
    SetSilenceWait(300);  // a silent printer need not keep the test for five seconds
  }
  void TearDown() override {
    SetSilenceWait(0);
    (void)ClosePort();
  }

  // What the stand-in holds now, read through the job itself.
  job::Account Stored() { return job::RunRead({}); }

  test_support::StandInProcess standIn_;
};

TEST_F(Job, AWriteStoppedAtLine3AccountsForEachLineAsTheStandInHoldsIt) {
  struct Case {
    const char* fault;
    WriteState line3;
    const char* kind;
    bool carriedOut;  // whether the stand-in stores line 3 with this fault
  };
  const Case cases[] = {
      {"checksum@4", WriteState::Unconfirmed, "stored, but the answer is bad", true},
      {"silence@4", WriteState::Unconfirmed, "sent, never answered", false},
      {"cut@4", WriteState::Unconfirmed, "stored, the answer cut short", true},
      {"refuse@4", WriteState::NotWritten, "refused in place of a reply", false},
      {"reject@4", WriteState::NotWritten, "answered «Синтаксическая ошибка», not stored", false},
      {"status=2:0@4", WriteState::Unconfirmed, "stored, answered «Нет бумаги»", true},
      {"status=0:5@4", WriteState::Unconfirmed, "stored, answered «Общая ошибка»", true},
      {"refuse-after@4", WriteState::Unconfirmed, "stored, a clean reply and then 0x15", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fault);
    Start(c.fault);
    const job::Account account = job::RunWrite(kLines, true, {});
    EXPECT_EQ(account.ended, job::Phase::Lines);
    EXPECT_EQ(account.line, 2);
    EXPECT_EQ(job::LinesWritten(account, WriteState::Written), (std::vector<int>{1, 2}));
    EXPECT_EQ(account.written[2], c.line3) << c.kind;
    for (int n = 4; n <= 8; ++n) {
      EXPECT_EQ(account.written[static_cast<std::size_t>(n - 1)], WriteState::NotWritten) << n;
    }
    EXPECT_TRUE(account.last.frameSent);

    const job::Account stored = Stored();
    ASSERT_EQ(stored.ended, job::Phase::Done);
    for (int i = 0; i < job::kLineCount; ++i) {
      const auto k = static_cast<std::size_t>(i);
      const bool held = *stored.text[k] == kLines[k];
      EXPECT_EQ(held, i < 2 || (i == 2 && c.carriedOut)) << "line " << i + 1;
      if (account.written[k] == WriteState::Written) {
        EXPECT_TRUE(held) << "line " << i + 1 << " is called written";
      }
      if (account.written[k] == WriteState::NotWritten) {
        EXPECT_FALSE(held) << "line " << i + 1 << " is held but called not written";
      }
    }
    (void)ClosePort();
    (void)standIn_.Stop();
  }
}

TEST_F(Job, TheReadBackComparesEveryLineAndKeepsWhatThePrinterReturned) {
  StartWith({"--store-limit", "1"});
  const job::EightLines lines = {"A", "Bb", "C", "Dd", "E", "F", "G", "H"};
  const job::Account account = job::RunWrite(lines, true, {});
  EXPECT_EQ(account.ended, job::Phase::Done);
  EXPECT_EQ(job::LinesChecked(account, job::CheckState::Mismatched), (std::vector<int>{2, 4}));
  EXPECT_EQ(job::LinesChecked(account, job::CheckState::Verified),
            (std::vector<int>{1, 3, 5, 6, 7, 8}));
  EXPECT_EQ(*account.text[1], "B");
  EXPECT_EQ(job::HeldText(account, 1), std::optional<std::string>("B"));
  EXPECT_EQ(job::Sentence(account),
            "Записаны строки 1–8, но при проверке принтер вернул другой текст в строках 2, 4.");
}

TEST_F(Job, TheFrontEndDecidesWhatFailedAndSeesEveryResultAndMayStopTheJob) {
  Start("status=2:0@3");
  static int seen = 0;
  seen = 0;
  job::FrontEnd frontEnd;
  frontEnd.results = [](RetData&) { ++seen; };
  frontEnd.failed = [](const job::Exchange&) { return false; };  // a front end that never gives up
  int before = 0;
  frontEnd.beforeExchange = [&] { ++before; };
  job::Account account = job::RunWrite(kLines, false, frontEnd);
  EXPECT_EQ(account.ended, job::Phase::Done);
  EXPECT_EQ(seen, 9);
  EXPECT_EQ(before, 9);

  int exchanges = 0;
  job::FrontEnd stopping;
  stopping.afterExchange = [&](const job::Account&) { ++exchanges; };
  stopping.stopRequested = [&] { return exchanges == 3; };
  account = job::RunRead(stopping);
  EXPECT_TRUE(account.interrupted);
  EXPECT_EQ(job::FailureOf(account), job::Failure::Interrupted);
  EXPECT_EQ(job::LinesRead(account), (std::vector<int>{1, 2}));
  EXPECT_EQ(job::Sentence(account), "Прочитаны строки 1–2 из 8.");
}

TEST_F(Job, ALineWhoseFrameNeverLeftThePortIsNotWritten) {
  Start("");
  job::FrontEnd frontEnd;
  // The port goes away after line 2: line 3's frame cannot leave it.
  frontEnd.afterExchange = [](const job::Account& sofar) {
    if (sofar.line == 1) {
      (void)ClosePort();
    }
  };
  const job::Account account = job::RunWrite(kLines, false, frontEnd);
  EXPECT_EQ(account.line, 2);
  EXPECT_FALSE(account.last.frameSent);
  EXPECT_EQ(job::LinesWritten(account, WriteState::Written), (std::vector<int>{1, 2}));
  EXPECT_EQ(job::LinesWritten(account, WriteState::NotWritten), (std::vector<int>{3, 4, 5, 6, 7, 8}));
  EXPECT_EQ(job::Sentence(account), "Записаны строки 1–2 из 8. Строки 3–8 не записаны.");
}

// A failed write's line is not written only when it never reached the
// printer or the printer said it did not carry it out; every other error
// leaves open whether it holds the line.
TEST(StateOfFailedWrite, OnlyThePrintersOwnRefusalOrANeverSentFrameIsNotWritten) {
  struct Case {
    const char* what;
    bool frameSent;
    uint32_t flags;
    bool answered;
    WriteState state;
  };
  const Case cases[] = {
      {"the frame never left", false, ErrorFlag::NoReply | ErrorFlag::LineLost, false,
       WriteState::NotWritten},
      {"0x15 in place of a reply", true, ErrorFlag::Refused, false, WriteState::NotWritten},
      {"0x15 after a whole reply", true, ErrorFlag::Refused, true, WriteState::Unconfirmed},
      {"no reply", true, ErrorFlag::NoReply, false, WriteState::Unconfirmed},
      {"a bad checksum", true, ErrorFlag::Checksum, false, WriteState::Unconfirmed},
      {"the line lost after sending", true, ErrorFlag::NoReply | ErrorFlag::LineLost, false,
       WriteState::Unconfirmed},
      {"Синтаксическая ошибка", true, 0x00000001, true, WriteState::NotWritten},
      {"Неверная команда", true, 0x00000002, true, WriteState::NotWritten},
      {"Команда не разрешена", true, 0x00000020, true, WriteState::NotWritten},
      {"Синтаксическая ошибка and Общая ошибка фиск. памяти", true, 0x00000001 | 0x10000000, true,
       WriteState::NotWritten},
      {"Дата и время неверны", true, 0x00000004, true, WriteState::Unconfirmed},
      {"Ошибка печати", true, 0x00000008, true, WriteState::Unconfirmed},
      {"Арифметическое переполнение", true, 0x00000010, true, WriteState::Unconfirmed},
      {"Обнуление ОЗУ", true, 0x00000040, true, WriteState::Unconfirmed},
      {"Нет бумаги", true, 0x00000200, true, WriteState::Unconfirmed},
      {"Ошибка записи в фиск. память", true, 0x00010000, true, WriteState::Unconfirmed},
      {"Общая ошибка", true, 0x08000000, true, WriteState::Unconfirmed},
      {"Нет бумаги and Общая ошибка", true, 0x00000200 | 0x08000000, true, WriteState::Unconfirmed},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    job::Exchange exchange;
    exchange.ran = true;
    exchange.frameSent = c.frameSent;
    exchange.flags = c.flags;
    exchange.answered = c.answered;
    EXPECT_EQ(job::StateOfFailedWrite(exchange), c.state);
  }
  EXPECT_EQ(job::StateOfFailedWrite(job::Exchange{}), WriteState::NotWritten)
      << "the link refused the call";
}

}  // namespace
