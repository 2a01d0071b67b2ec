// What the printer holds, seen from outside through --lines-file, and the
// faults whose point is what the printer did with a command: carried out
// without a word (mute), answered and then gone (gone).

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <cstdio>

#include "tool_port.h"

namespace {

using test_support::Bytes;
using test_support::Hex;
using test_support::ReplyFrame;

// The eight texts of a --lines-file.
std::vector<std::string> StoredTexts(const std::string& path) {
  std::vector<std::string> texts;
  for (const std::string& line : simtest::ReadLines(path)) {
    const auto at = line.find("\ttext=");
    texts.push_back(at == std::string::npos ? "?" + line : line.substr(at + 6));
  }
  return texts;
}

TEST(SimStoredLines, TheFileHoldsTheLinesAtStartAndAfterEachChangeBeforeTheAnswer) {
  const std::string path = simtest::TempPath("stored-lines");
  test_support::StandInProcess sim;
  ASSERT_TRUE(
      sim.Start({"--lines-file", path, "--line", "1=Каса", "--fault", "refuse@2", "--fault", "mute@3"}));
  EXPECT_EQ(StoredTexts(path), (std::vector<std::string>{"", "Каса", "", "", "", "", "", ""}));
  EXPECT_EQ(simtest::ReadLines(path).at(1), "line=1\thex=cae0f1e0\ttext=Каса");
  simtest::Port port;
  ASSERT_TRUE(port.Open(sim.DevicePath()));
  struct Step {
    Bytes frame;
    Bytes answer;  // empty: none comes
    std::vector<std::string> stored;
  };
  const std::string nova = "0\xCD\xEE\xE2\xE0";  // line 0 "Нова" in Windows-1251
  const std::vector<Step> steps = {
      {test_support::HostFrame(0x21, 43, nova),
       ReplyFrame(0x21, 43, ""),
       {"Нова", "Каса", "", "", "", "", "", ""}},
      {test_support::HostFrame(0x22, 43, "2refused"), Bytes{0x15}, {"Нова", "Каса", "", "", "", "", "", ""}},
      {test_support::HostFrame(0x23, 43, "7mute"), Bytes{}, {"Нова", "Каса", "", "", "", "", "", "mute"}},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(Hex(step.frame));
    ASSERT_TRUE(port.Write(step.frame));
    if (!step.answer.empty()) {
      EXPECT_EQ(Hex(port.ReadAnswer()), Hex(step.answer));
    } else {
      // The answer that never comes: a status exchange after it is answered as ever.
      EXPECT_EQ(Hex(port.Exchange(test_support::HostFrame(0x24, 74, "W"))), Hex(ReplyFrame(0x24, 74, "")));
    }
    EXPECT_EQ(StoredTexts(path), step.stored);
  }
  port.Close();
  EXPECT_EQ(sim.Stop(SIGTERM), 0);
  std::remove(path.c_str());
}

TEST(SimStoredLines, GoneAnswersWholeThenHangsUpAndExits) {
  const std::string link = simtest::TempPath("gone-link");
  test_support::StandInProcess sim;
  ASSERT_TRUE(sim.Start({"--link", link, "--fault", "gone@2"}));
  simtest::Port port;
  ASSERT_TRUE(port.Open(link));
  const Bytes status = test_support::HostFrame(0x21, 74, "W");
  EXPECT_EQ(Hex(port.Exchange(status)), Hex(ReplyFrame(0x21, 74, "")));
  ASSERT_TRUE(port.Write(test_support::HostFrame(0x22, 43, "0x")));
  bool hungUp = false;
  const Bytes got = port.ReadUntilHangup(hungUp);
  EXPECT_TRUE(hungUp);
  EXPECT_EQ(Hex(got), Hex(ReplyFrame(0x22, 43, "")));
  EXPECT_EQ(sim.WaitExit(), 0);
  struct stat st {};
  EXPECT_NE(lstat(link.c_str(), &st), 0) << "the link outlived the stand-in";
}

}  // namespace
