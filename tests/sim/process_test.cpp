// The stand-in as a process: its link, its signals, its command line, and a
// port that the tool opens and closes again and again.

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <array>
#include <fstream>

#include "tool_port.h"

namespace {

using test_support::Bytes;
using test_support::Hex;

// readlink() adds no terminating zero, so the string is built from the returned length. A missing
// path or one that is not a symlink gives an empty string.
std::string ReadLink(const std::string& path) {
  std::array<char, 4096> buf{};
  const ssize_t n = readlink(path.c_str(), buf.data(), buf.size() - 1);
  return n < 0 ? std::string() : std::string(buf.data(), static_cast<std::size_t>(n));
}

// lstat() looks at the link itself. With stat(), a link whose device has vanished would count as
// gone, and a link left behind after the stop would go unnoticed.
bool Exists(const std::string& path) {
  struct stat st {};
  return lstat(path.c_str(), &st) == 0;
}

// Each round makes a new Port, whose destructor drops the exclusive mode and the lock at the end
// of the round; without that, the next round could not take the port.
TEST(SimProcess, SurvivesTheToolOpeningAndClosingThePortAgainAndAgain) {
  test_support::StandInProcess sim;
  ASSERT_TRUE(sim.Start({}));
  for (int round = 0; round < 20; ++round) {
    SCOPED_TRACE(round);
    simtest::Port port;
    ASSERT_TRUE(port.Open(sim.DevicePath()));
    // The stand-in's own fd on the device holds no lock that would stop the tool.
    ASSERT_TRUE(port.LockLikeTheTool());
    // Runs from 0x21 to 0x34 over the 20 rounds, so a late reply from an earlier round fails the
    // sequence check.
    const auto seq = static_cast<std::uint8_t>(0x21 + round);
    const auto reply = test_support::ParseReply(port.Exchange(test_support::HostFrame(seq, 74, "W")));
    ASSERT_TRUE(reply.has_value());
    EXPECT_EQ(reply->sequence, seq);
  }
  EXPECT_EQ(sim.Stop(SIGTERM), 0);
}

TEST(SimProcess, StopSignalRemovesTheLink) {
  for (int sig : {SIGTERM, SIGINT}) {
    SCOPED_TRACE(sig);
    const std::string link = simtest::TempPath("link");
    // An old link left behind is replaced.
    unlink(link.c_str());
    // symlink() fails on an existing path, hence the unlink first. The dangling target differs
    // from the device path, so the ReadLink check below proves that the link was replaced.
    ASSERT_EQ(symlink("/nonexistent", link.c_str()), 0);
    test_support::StandInProcess sim;
    ASSERT_TRUE(sim.Start({"--link", link}));
    EXPECT_EQ(ReadLink(link), sim.DevicePath());
    {
      // The inner block closes the port before the signal is sent.
      simtest::Port port;
      ASSERT_TRUE(port.Open(link));
      EXPECT_TRUE(
          test_support::ParseReply(port.Exchange(test_support::HostFrame(0x21, 74, "W"))).has_value());
    }
    EXPECT_EQ(sim.Stop(sig), 0);
    EXPECT_FALSE(Exists(link));
  }
}

// Exit code 2 alone would not prove the file survived, so its content is read back as well.
TEST(SimProcess, DoesNotOverwriteARegularFileWithItsLink) {
  const std::string path = simtest::TempPath("regular");
  { std::ofstream(path) << "keep me"; }
  std::string err;
  EXPECT_EQ(test_support::RunStandIn({"--link", path}, nullptr, &err), 2);
  EXPECT_NE(err.find("not a symlink"), std::string::npos) << err;
  std::ifstream in(path);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "keep me");
  unlink(path.c_str());
}

// Each row pairs one bad command line with a fragment that stderr must contain, so the wording
// around it can change freely. Rows need at least one argument, because the trace reads args[0].
TEST(SimProcess, BadCommandLinesExitWith2AndSayWhy) {
  struct Case {
    std::vector<std::string> args;
    const char* says;
  };
  // The two Windows-1251 rows fail differently: the emoji is valid UTF-8 with no Windows-1251
  // character, while the lone \xC3 is a lead byte with nothing after it. In the line limit row,
  // "abcd" has four characters against a limit of 3.
  const std::vector<Case> cases = {
      {{"--line", "8=x"}, "N from 0 to 7"},
      {{"--line", "0"}, "N=TEXT"},
      {{"--line", "0=emoji \xF0\x9F\x98\x80"}, "Windows-1251"},
      {{"--line", "0=bad utf-8 \xC3"}, "Windows-1251"},
      {{"--line", "0=abcd", "--line-limit", "3"}, "line limit"},
      {{"--line-limit", "abc"}, "--line-limit"},
      {{"--line-limit", "213"}, "--line-limit"},
      {{"--turnaround", "-1"}, "--turnaround"},
      {{"--store-limit", "abc"}, "--store-limit"},
      {{"--store-limit", "213"}, "--store-limit"},
      {{"--baud", "1234"}, "--baud"},
      {{"--baud", "fast"}, "--baud"},
      {{"--baud=0"}, "--baud"},
      {{"--baud"}, "needs a value"},
      {{"--pace=1"}, "unknown argument"},
      {{"--fault", "bogus"}, "unknown fault"},
      {{"--fault", "status=6:0"}, "status=B:b"},
      {{"--fault", "status=0:8"}, "status=B:b"},
      {{"--fault", "status=0102"}, "status=B:b"},
      {{"--fault", "silence@0"}, "frame number"},
      {{"--fault", "silence@x"}, "frame number"},
      {{"--link"}, "needs a value"},
      {{"--record", "/nonexistent-dir/record"}, "record file"},
      {{"--frobnicate"}, "unknown argument"},
      {{"stray"}, "unknown argument"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args[0] + (c.args.size() > 1 ? " " + c.args[1] : ""));
    std::string out;
    std::string err;
    EXPECT_EQ(test_support::RunStandIn(c.args, &out, &err), 2);
    EXPECT_EQ(out, "");  // no device path: nothing was started
    EXPECT_NE(err.find(c.says), std::string::npos) << err;
  }
}

// The whole output is compared, so a new version, year or licence line has to be changed here too.
TEST(SimProcess, VersionIsTheProjectsOne) {
  std::string out;
  EXPECT_EQ(test_support::RunStandIn({"--version"}, &out), 0);
  EXPECT_EQ(out, "tivlan-printer-sim 5.00\nCopyright (c) 2026 The Tivlan developers\nLicense: MIT\n");
}

TEST(SimProcess, HelpNamesEveryFaultKind) {
  std::string out;
  EXPECT_EQ(test_support::RunStandIn({"--help"}, &out), 0);
  for (const char* kind : {"silence", "refuse", "checksum", "status=", "noise", "pieces", "double", "cut",
                           "stray03", "commas", "longest", "hangup"}) {
    // The newline and two spaces tie the match to the start of an indented help line, so "cut"
    // inside a sentence does not count. What follows the kind is not checked.
    EXPECT_NE(out.find(std::string("\n  ") + kind), std::string::npos) << kind;
  }
}

}  // namespace
