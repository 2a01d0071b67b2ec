// apply against the printer stand-in on a pty: a printer that holds the lines
// already gets no write frame; of lines that differ exactly those are written
// and read back; a check writes nothing; the backup's hook sees the lines read
// before anything is written; a write that stops says which of the differing
// lines went through. The stand-in's record of frames is the judge. Frame 1
// is the status check, 2 to 9 the eight lines read, 10 on the writes.

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "job/apply.h"
#include "link/link.h"
#include "support/no_real_ports.h"
#include "support/stand_in.h"

namespace {

const job::EightLines kWanted = {"A1", "B2", "C3", "D4", "E5", "F6", "G7", "H8"};

class Apply : public testing::Test {
 protected:
  // A stand-in that holds kWanted but for lines 2 and 8 ("old" and nothing).
  void Start(const std::vector<std::string>& extra = {}) {
    test_support::KeepOffRealPorts();
    // The stand-in appends to its record: a file left by an earlier process with this pid starts empty.
    record_ =
        testing::TempDir() + "apply-" + std::to_string(::getpid()) + "-" + std::to_string(++runs_) + ".rec";
    std::remove(record_.c_str());
    records_.push_back(record_);
    std::vector<std::string> args = {"--record", record_, "--line", "1=old"};
    for (int i = 0; i < job::kLineCount; ++i) {
      if (i != 1 && i != 7) {
        args.insert(args.end(), {"--line", std::to_string(i) + "=" + kWanted[static_cast<std::size_t>(i)]});
      }
    }
    args.insert(args.end(), extra.begin(), extra.end());
    ASSERT_TRUE(standIn_.Start(args)) << standIn_.Error();
    ::setenv("TIVLAN_COM1", standIn_.DevicePath().c_str(), 1);
    test_support::NoComsFrom(2);
    ASSERT_GE(OpenPort(1, 9600), 0);
    SetSilenceWait(300);  // a silent printer need not keep the test for five seconds
  }
  void TearDown() override {
    SetSilenceWait(0);
    (void)ClosePort();
    (void)standIn_.Stop();
    for (const std::string& record : records_) {
      std::remove(record.c_str());
    }
  }

  // The frames the stand-in accepted after the first skip: "43 I0", "43 1B2", ...
  std::vector<std::string> Frames(std::size_t skip = 9) const {
    std::vector<std::string> frames;
    std::ifstream in(record_);
    std::string line;
    while (std::getline(in, line)) {
      const std::size_t cmd = line.find("cmd=");
      const std::size_t text = line.find("text=");
      if (cmd != std::string::npos && text != std::string::npos) {
        frames.push_back(line.substr(cmd + 4, 2) + " " + line.substr(text + 5));
      }
    }
    return frames.size() > skip
               ? std::vector<std::string>(frames.begin() + static_cast<long>(skip), frames.end())
               : std::vector<std::string>();
  }

  test_support::StandInProcess standIn_;
  std::string record_;
  std::vector<std::string> records_;  // every record of this test, the current one last
  int runs_ = 0;
};

TEST_F(Apply, NothingDiffersNoWriteFrameAtAll) {
  Start();
  bool asked = false;
  const job::EightLines held = {"A1", "old", "C3", "D4", "E5", "F6", "G7", ""};
  const job::ApplyAccount apply =
      job::RunApply(held, false, {}, nullptr, [&](const job::Account&) { return asked = true; });
  EXPECT_TRUE(job::Holds(apply));
  EXPECT_FALSE(apply.wrote);
  EXPECT_FALSE(asked);
  EXPECT_TRUE(job::LinesDiffering(apply).empty());
  EXPECT_EQ(job::FailureOf(apply), job::Failure::None);
  EXPECT_EQ(Frames(0).size(), 9U);  // the status check and the eight lines read
  EXPECT_TRUE(Frames().empty());
  EXPECT_EQ(job::ApplySentence(apply), "Принтер уже хранит эти строки: ничего не записано.");
}

TEST_F(Apply, TwoLinesDifferExactlyThoseAreWrittenThenReadBack) {
  Start();
  std::vector<std::string> seenBefore;
  const job::ApplyAccount apply =
      job::RunApply(kWanted, false, {}, nullptr, [&](const job::Account& read) {
        EXPECT_TRUE(Frames().empty()) << "the hook runs before the first write";
        for (const auto& text : read.text) {
          seenBefore.push_back(text.value_or("?"));
        }
        return true;
      });
  EXPECT_EQ(Frames(), (std::vector<std::string>{"43 1B2", "43 7H8", "43 I1", "43 I7"}));
  EXPECT_EQ(seenBefore, (std::vector<std::string>{"A1", "old", "C3", "D4", "E5", "F6", "G7", ""}));
  EXPECT_EQ(job::LinesDiffering(apply), (std::vector<int>{2, 8}));
  EXPECT_TRUE(job::Holds(apply));
  EXPECT_EQ(job::LinesWritten(apply.write, job::WriteState::Written), (std::vector<int>{2, 8}));
  EXPECT_EQ(job::LinesChecked(apply.write, job::CheckState::Verified), (std::vector<int>{2, 8}));
  for (int i = 0; i < job::kLineCount; ++i) {
    EXPECT_EQ(job::HeldText(apply, i), std::optional<std::string>(kWanted[static_cast<std::size_t>(i)]))
        << i;
  }
  EXPECT_EQ(job::ApplySentence(apply), "Записаны и проверены строки 2, 8.");

  // Now the printer holds them: a second apply writes nothing.
  const job::ApplyAccount again = job::RunApply(kWanted, false, {}, nullptr);
  EXPECT_TRUE(job::Holds(again));
  EXPECT_EQ(Frames().size(), 4U + 9U);  // only the second status check and read came
}

TEST_F(Apply, ACheckAndAHookThatSaysNoWriteNothing) {
  Start();
  const job::ApplyAccount check = job::RunApply(kWanted, true, {}, nullptr);
  EXPECT_FALSE(job::Holds(check));
  EXPECT_EQ(job::FailureOf(check), job::Failure::None);
  EXPECT_EQ(job::LinesDiffering(check), (std::vector<int>{2, 8}));
  EXPECT_EQ(job::ApplySentence(check), "Отличаются строки 2, 8: ничего не записано.");
  const job::ApplyAccount held =
      job::RunApply(kWanted, false, {}, nullptr, [](const job::Account&) { return false; });
  EXPECT_TRUE(held.held);
  EXPECT_FALSE(held.wrote);
  EXPECT_EQ(job::ApplySentence(held), "Ничего не записано.");
  EXPECT_TRUE(Frames(0).size() == 18U) << "two status checks and two reads, no write";
}

TEST_F(Apply, AWriteThatStopsSaysWhichOfTheDifferingLinesWentThrough) {
  struct Case {
    std::vector<std::string> faults;
    job::Failure failure;
    const char* sentence;
  };
  const Case cases[] = {
      // Frame 11 is the write of line 8, frame 13 its read-back.
      {{"--fault", "refuse@11"}, job::Failure::Refused, "Записана строка 2. Строка 8 не записана."},
      {{"--fault", "silence@11"},
       job::Failure::NoReply,
       "Записана строка 2. Строка 8 отправлена, но принтер её не подтвердил: записана ли она, неизвестно."},
      {{"--fault", "refuse@10"}, job::Failure::Refused, "Ничего не записано."},
      // «Нет бумаги» after the stand-in stored the line; «Синтаксическая ошибка» without storing it.
      {{"--fault", "status=2:0@11"},
       job::Failure::PrinterStatus,
       "Записана строка 2. Строка 8 отправлена, но принтер её не подтвердил: записана ли она, неизвестно."},
      {{"--fault", "status=2:0@10"},
       job::Failure::PrinterStatus,
       "Строка 2 отправлена, но принтер её не подтвердил: записана ли она, неизвестно. Строка 8 не "
       "записана."},
      {{"--fault", "reject@11"}, job::Failure::PrinterStatus, "Записана строка 2. Строка 8 не записана."},
      {{"--fault", "refuse-after@11"},
       job::Failure::Refused,
       "Записана строка 2. Строка 8 отправлена, но принтер её не подтвердил: записана ли она, неизвестно."},
      {{"--fault", "silence@13"},
       job::Failure::NoReply,
       "Записаны строки 2, 8; проверка прервана, проверена строка 2."},
      {{"--store-limit", "1"},
       job::Failure::Mismatch,
       "Записаны строки 2, 8, но при проверке принтер вернул другой текст в строках 2, 8."},
      {{"--fault", "silence@5"}, job::Failure::NoReply, "Прочитаны строки 1–3 из 8. Ничего не записано."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sentence);
    Start(c.faults);
    const job::ApplyAccount apply = job::RunApply(kWanted, false, {}, nullptr);
    EXPECT_FALSE(job::Holds(apply));
    EXPECT_EQ(job::FailureOf(apply), c.failure);
    EXPECT_EQ(job::ApplySentence(apply), c.sentence);
    for (const std::string& frame : Frames()) {
      EXPECT_TRUE(frame == "43 1B2" || frame == "43 7H8" || frame.starts_with("43 I")) << frame;
    }
    (void)ClosePort();
    (void)standIn_.Stop();
  }
}

}  // namespace
