// With several -p each port runs in a process of its own: none outlives the
// run (SIGKILL of the run ends them before their next frame), and one that
// dies is reported from the account it sent, exit 70, its own JSON object.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <dirent.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <fstream>
#include <sstream>
#include <thread>

#include "cli_runner.h"
#include "faults/stand_in.h"
#include "json_reader.h"
#include "printer_fixture.h"

namespace cli_test {
namespace {

using ::testing::HasSubstr;

const std::vector<std::string> kLines = {"Магазин", "№ 1", "вул. Хрещатик, 1", "", "", "", "Дякуємо", ""};
constexpr int kWaitMs = 20000;

std::vector<int> Numbers(const Json& list) {
  std::vector<int> numbers;
  for (const Json& item : list.items) {
    numbers.push_back(static_cast<int>(item.number));
  }
  return numbers;
}

// A process's state letter and parent from /proc; state 0 when it is gone.
std::pair<char, pid_t> StateOf(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
  std::string stat((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const std::size_t close = stat.rfind(')');
  if (close == std::string::npos) {
    return {0, 0};
  }
  std::istringstream rest(stat.substr(close + 1));
  char state = 0;
  pid_t parent = 0;
  rest >> state >> parent;
  return {state, parent};
}

std::vector<pid_t> ChildrenOf(pid_t parent) {
  std::vector<pid_t> children;
  DIR* proc = ::opendir("/proc");
  while (const dirent* entry = proc != nullptr ? ::readdir(proc) : nullptr) {
    const pid_t pid = static_cast<pid_t>(std::atoi(entry->d_name));
    if (pid > 0 && StateOf(pid).second == parent) {
      children.push_back(pid);
    }
  }
  if (proc != nullptr) {
    ::closedir(proc);
  }
  return children;
}

// The child whose command line names the port after -p.
pid_t PortProcess(pid_t parent, const std::string& port) {
  for (const pid_t child : ChildrenOf(parent)) {
    std::ifstream in("/proc/" + std::to_string(child) + "/cmdline");
    const std::string args((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (args.find(std::string("-p\0", 3) + port + '\0') != std::string::npos) {
      return child;
    }
  }
  return -1;
}

// A gone process, or one that is only a zombie left for its new parent to reap.
bool Gone(pid_t pid) {
  const char state = StateOf(pid).first;
  return state == 0 || state == 'Z' || state == 'X';
}

bool AllGoneWithin(const std::vector<pid_t>& pids, int timeoutMs) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  while (std::chrono::steady_clock::now() < deadline) {
    if (std::all_of(pids.begin(), pids.end(), Gone)) {
      return true;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return false;
}

// One JSON object per line; the one that names port.
Json ObjectOf(const std::string& out, const std::string& port) {
  for (const std::string& line : Lines(out)) {
    Json object;
    if (ParseJson(line, object) && object["port"].text == port) {
      return object;
    }
  }
  return {};
}

TEST(CliPortProcess, KillingASeveralPortRunEndsEveryPortProcessBeforeItsNextFrame) {
  // Each printer holds back its answer to line 4 (frame 5): the kill lands while every port's process waits.
  for (const char* command : {"write", "apply"}) {
    SCOPED_TRACE(command);
    const char* late = std::string_view(command) == "write" ? "late=3000@5" : "late=3000@11";
    const std::size_t frames = std::string_view(command) == "write" ? 5 : 11;
    StandInPrinter first({"--fault", late});
    StandInPrinter second({"--fault", late});
    ASSERT_TRUE(first.Started() && second.Started());
    Environment env;
    env.SetCom(1, first.Path());
    env.SetCom(2, second.Path());
    faults::RecordWatcher firstFrames(first.RecordPath());
    faults::RecordWatcher secondFrames(second.RecordPath());
    std::vector<pid_t> ports;
    const CliRun run = env.CliWhile(
        {command, "-p", "COM1", "-p", "COM2", "-b", "9600", "-"}, HeaderFile(kLines), [&](pid_t pid) {
          if (firstFrames.WaitForLines(frames, kWaitMs) && secondFrames.WaitForLines(frames, kWaitMs)) {
            ports = ChildrenOf(pid);
            ::kill(pid, SIGKILL);
          }
        });
    EXPECT_EQ(run.code, -1) << "the run was not killed: " << run.err;
    ASSERT_EQ(ports.size(), 2U);
    EXPECT_TRUE(AllGoneWithin(ports, kWaitMs)) << "a port's process outlived the run";
    // A process left alive would have sent its next frame once the late answer came; wait for that long.
    std::this_thread::sleep_for(std::chrono::milliseconds(3500));
    EXPECT_EQ(first.Frames().size(), frames);
    EXPECT_EQ(second.Frames().size(), frames);
  }
}

struct DeathCase {
  const char* command;
  bool json;
  const char* late;  // the fault that holds COM1's process in the exchange it dies in
  std::size_t frames;
  std::vector<int> written;
  std::vector<int> unconfirmed;
  std::vector<int> notWritten;
  const char* sentence;
};

TEST(CliPortProcess, APortProcessKilledMidJobIsReportedWithWhatItConfirmedExitSeventy) {
  const std::vector<DeathCase> cases = {
      // Line 4's frame (frame 5) is answered late: lines 1–3 confirmed, line 4 in flight.
      {"write", true, "late=3000@5", 5, {1, 2, 3}, {4}, {5, 6, 7, 8}, "Записаны строки 1–3 из 8. Строка 4"},
      {"write", false, "late=3000@5", 5, {1, 2, 3}, {4}, {5, 6, 7, 8}, "Записаны строки 1–3 из 8. Строка 4"},
      // apply writes lines 1, 2, 3 and 7 (the printer holds none of them) after its 9 frames of reading.
      {"apply", true, "late=3000@12", 12, {1, 2}, {3}, {7}, "Записаны строки 1, 2. Строка 3"},
  };
  for (const DeathCase& c : cases) {
    SCOPED_TRACE(std::string(c.command) + (c.json ? " --json" : ""));
    StandInPrinter first({"--fault", c.late});
    StandInPrinter second;
    ASSERT_TRUE(first.Started() && second.Started());
    Environment env;
    env.SetCom(1, first.Path());
    env.SetCom(2, second.Path());
    faults::RecordWatcher frames(first.RecordPath());
    std::vector<std::string> args = {c.command, "-p", "COM1", "-p", "COM2", "-b", "9600", "-"};
    if (c.json) {
      args.insert(args.begin() + 1, "--json");
    }
    const CliRun run = env.CliWhile(args, HeaderFile(kLines), [&](pid_t pid) {
      if (frames.WaitForLines(c.frames, kWaitMs)) {
        ::kill(PortProcess(pid, "COM1"), SIGKILL);
      }
    });
    EXPECT_EQ(run.code, 70) << run.err;
    EXPECT_THAT(run.err, HasSubstr("COM1: tivlan-cli: процесс порта COM1 завершён сигналом 9\n"));
    EXPECT_THAT(run.err, HasSubstr(std::string("COM1: tivlan-cli: ") + c.sentence));
    EXPECT_THAT(c.json ? run.err : run.out, HasSubstr("COM1   70  сбой процесса порта"));
    EXPECT_THAT(c.json ? run.err : run.out, HasSubstr("COM2    0  готово"));
    EXPECT_EQ(second.Frames().size(), 17U) << "COM2 did its whole job";
    if (!c.json) {
      EXPECT_THAT(run.out, HasSubstr("COM1: порт: COM1\n"));
      continue;
    }
    const Json dead = ObjectOf(run.out, "COM1");
    EXPECT_EQ(dead["error"]["code"].number, 70) << run.out;
    EXPECT_EQ(dead["error"]["kind"].text, "port_process");
    EXPECT_THAT(dead["error"]["message"].text,
                ::testing::StartsWith("процесс порта COM1 завершён сигналом 9\n"));
    EXPECT_EQ(dead["baud"].number, 9600);
    EXPECT_EQ(Numbers(dead["written"]), c.written);
    EXPECT_EQ(Numbers(dead["unconfirmed"]), c.unconfirmed);
    EXPECT_EQ(Numbers(dead["not_written"]), c.notWritten);
    EXPECT_EQ(dead["lines"].items.size(), 8U);
    EXPECT_EQ(dead["lines"].items[0].text, kLines[0]);
    EXPECT_TRUE(dead["lines"].items[c.unconfirmed[0] - 1].IsNull())
        << "the line in flight is not known to be held";
    EXPECT_TRUE(ObjectOf(run.out, "COM2")["error"].IsNull()) << run.out;
  }
}

TEST(CliPortProcess, APortProcessEndingWithACodeOfItsOwnIsReportedAsSuchExitSeventy) {
  StandInPrinter printer;
  ASSERT_TRUE(printer.Started());
  Environment env;
  env.SetCom(1, printer.Path());
  // Every port's process ends with code 42 as it sets up its port, before any exchange.
  env.Set("LD_PRELOAD", TIVLAN_EXIT_AT_OPEN_LIBRARY);
  env.Set("TIVLAN_TEST_EXIT_AT_OPEN", "42");
  // A sanitizer runtime asks to come first among the preloaded libraries.
  const char* asan = std::getenv("ASAN_OPTIONS");
  env.Set("ASAN_OPTIONS", std::string(asan != nullptr ? asan : "") + ":verify_asan_link_order=0");
  const CliRun run = env.Cli({"write", "--json", "-p", "COM1", "-p", env.Missing("tty"), "-b", "9600", "-"},
                             HeaderFile(kLines));
  EXPECT_EQ(run.code, 70) << run.err;
  EXPECT_THAT(run.err, HasSubstr("COM1: tivlan-cli: процесс порта COM1 завершён с кодом 42\n"
                                 "COM1: tivlan-cli: Ничего не записано.\n"));
  const Json dead = ObjectOf(run.out, "COM1");
  EXPECT_EQ(dead["error"]["code"].number, 70) << run.out;
  EXPECT_EQ(dead["error"]["kind"].text, "port_process");
  EXPECT_EQ(Numbers(dead["written"]), std::vector<int>{});
  EXPECT_EQ(Numbers(dead["not_written"]), (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8}));
  EXPECT_TRUE(printer.Frames().empty());
  // The port that leads nowhere fails on its own, as ever.
  EXPECT_EQ(ObjectOf(run.out, env.Missing("tty"))["error"]["kind"].text, "port");
}

}  // namespace
}  // namespace cli_test
