// One fault table through both front ends. Each case runs the same write of
// eight lines once through the real window (offscreen) and once through the
// real tivlan-cli, each against a printer stand-in of its own that fails the
// same way at line 4, and compares what each front end tells with what the
// stand-in really holds afterwards (its --lines-file):
//   - a line the printer holds is never reported as not written;
//   - a line it does not hold is never reported as written;
//   - the window and tivlan-cli give the same sentence, and tivlan-cli's JSON
//     lists say line for line what the sentence says.
// A silent printer keeps a case waiting about five seconds per front end.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "cli/cli_runner.h"
#include "cli/json_reader.h"
#include "fault_window.h"

namespace faults {
namespace {

// The lines both front ends write: line 4 is longer than the printer with the
// narrow paper takes, every other line fits it.
const std::vector<std::string> kLines = {
    "Магазин № 1", "вул. Лісова, 2", "тел. 22-33-44", "Ласкаво просимо до нас!",
    "рядок 5",     "рядок 6",        "рядок 7",       "Дякуємо!"};
constexpr int kNarrowPaper = 20;  // bytes a line may have on it; line 4 has 23
constexpr int kLine = 4;          // the line the fault hits, from 1

// Line K's frame: the window sends the connect's status check and its own
// before the lines, tivlan-cli only its status check.
constexpr int kWindowFrame = kLine + 2;
constexpr int kCliFrame = kLine + 1;

const std::string kNotWritten = "Записаны строки 1–3 из 8. Строки 4–8 не записаны.";
const std::string kUnconfirmed =
    "Записаны строки 1–3 из 8. Строка 4 отправлена, но принтер её не подтвердил: записана ли она, "
    "неизвестно. Строки 5–8 не записаны.";
const std::string kNothingWritten = "Ничего не записано.";
const std::string kAnswersAt9600 =
    "На скорости 19200 бод принтер не ответил; он отвечает на 9600 бод. Подключиться на этой скорости?";
const std::string kSamplesQuestion =
    "В полях образцы текста, а не заголовок этого магазина. Записать их в принтер?";

enum class Said { Written, Unconfirmed, NotWritten, Unknown };

const char* Name(Said state) {
  switch (state) {
    case Said::Written:
      return "written";
    case Said::Unconfirmed:
      return "unconfirmed";
    case Said::NotWritten:
      return "not written";
    case Said::Unknown:
      break;
  }
  return "not told";
}

// What a sentence says of each of the eight lines.
std::vector<Said> LinesOf(const std::string& sentence) {
  std::vector<Said> lines(8, Said::Unknown);
  const auto mark = [&](int first, int last, Said state) {
    for (int n = first; n <= last && n <= 8; ++n) {
      lines[static_cast<std::size_t>(n - 1)] = state;
    }
  };
  std::smatch m;
  if (sentence == kNothingWritten) {
    mark(1, 8, Said::NotWritten);
    return lines;
  }
  if (std::regex_search(sentence, m, std::regex("^Записаны( и проверены)? строки 1–8[.,;]"))) {
    mark(1, 8, Said::Written);
    return lines;
  }
  if (std::regex_search(sentence, m, std::regex("^Записаны строки 1–([1-7]) из 8\\."))) {
    mark(1, std::stoi(m[1].str()), Said::Written);
  } else if (sentence.starts_with("Записана строка 1 из 8.")) {
    mark(1, 1, Said::Written);
  }
  if (std::regex_search(sentence, m, std::regex("Строка ([1-8]) отправлена, но принтер её не подтвердил"))) {
    mark(std::stoi(m[1].str()), std::stoi(m[1].str()), Said::Unconfirmed);
  }
  if (std::regex_search(sentence, m, std::regex("Строки ([1-8])–8 не записаны\\."))) {
    mark(std::stoi(m[1].str()), 8, Said::NotWritten);
  } else if (sentence.find("Строка 8 не записана.") != std::string::npos) {
    mark(8, 8, Said::NotWritten);
  }
  return lines;
}

// The last message that speaks of the lines, or "".
std::string AccountSentence(const std::vector<std::string>& texts) {
  for (auto it = texts.rbegin(); it != texts.rend(); ++it) {
    // The window's box has the next step on a line of its own after the sentence.
    const std::string first = it->substr(0, it->find('\n'));
    if (first.starts_with("Записан") || first.starts_with("Ничего не") || first.starts_with("Строка 1 отправлена")) {
      return first;
    }
  }
  return {};
}

// What one front end told, against what the printer holds.
struct Told {
  std::string sentence;
  std::vector<Said> lines;
  bool neverConnected = false;  // the window at a rate the printer does not run at
};

// Each line the printer holds is the new text or the old one; the front end's
// word for it must not contradict which.
void ExpectTruth(const char* frontEnd, const Told& told, const std::vector<std::string>& stored) {
  SCOPED_TRACE(frontEnd);
  ASSERT_EQ(stored.size(), 8U) << "the stand-in did not say what it holds";
  for (std::size_t i = 0; i < 8; ++i) {
    const bool held = stored[i] == kLines[i];
    ASSERT_TRUE(held || stored[i] == PrinterLine(static_cast<int>(i)))
        << "line " << i + 1 << ": " << stored[i];
    EXPECT_NE(told.lines[i], Said::Unknown) << "line " << i + 1 << " in «" << told.sentence << "»";
    if (held) {
      EXPECT_NE(told.lines[i], Said::NotWritten) << "line " << i + 1 << " is held but told not written";
    } else {
      EXPECT_NE(told.lines[i], Said::Written) << "line " << i + 1 << " is not held but told written";
    }
  }
}

struct Case {
  const char* name;
  std::function<std::vector<std::string>(int frame)> standIn;  // its options, given line K's frame
  bool killAtLine = false;  // the stand-in is killed once it has line K's frame
  bool wrongRate = false;   // the stand-in runs at 9600, both front ends at 19200
  std::string sentence;     // what both must say; "" when the table leaves it open
};

std::string At(const char* fault, int frame) {
  return std::string(fault) + "@" + std::to_string(frame);
}

const std::vector<Case>& Cases() {
  static const std::vector<Case> cases = {
      {"BadChecksum",
       [](int f) {
         return std::vector<std::string>{"--fault", At("checksum", f)};
       },
       false, false, kUnconfirmed},
      {"SilenceAfterTheLineIsTaken",
       [](int f) {
         return std::vector<std::string>{"--fault", At("mute", f)};
       },
       false, false, kUnconfirmed},
      {"SilenceAndTheLineLost",
       [](int f) {
         return std::vector<std::string>{"--fault", At("silence", f)};
       },
       false, false, kUnconfirmed},
      {"ReplyCutShort",
       [](int f) {
         return std::vector<std::string>{"--fault", At("cut", f)};
       },
       false, false, kUnconfirmed},
      {"HangUpWhileTheReplyIsAwaited",
       [](int f) {
         return std::vector<std::string>{"--fault", At("hangup", f)};
       },
       false, false, kUnconfirmed},
      {"Refusal",
       [](int f) {
         return std::vector<std::string>{"--fault", At("refuse", f)};
       },
       false, false, kNotWritten},
      {"ErrorStatus",
       [](int) {
         return std::vector<std::string>{"--line-limit", std::to_string(kNarrowPaper)};
       },
       false, false, kNotWritten},
      // The printer's own word that it did not carry the line out, and a line it keeps as it was.
      {"SyntaxErrorNotStored",
       [](int f) {
         return std::vector<std::string>{"--fault", At("reject", f)};
       },
       false, false, kNotWritten},
      // Errors that do not say the line was left undone: the stand-in holds it.
      {"NoPaperAfterTheLineIsTaken",
       [](int f) {
         return std::vector<std::string>{"--fault", At("status=2:0", f)};
       },
       false, false, kUnconfirmed},
      {"GeneralErrorAfterTheLineIsTaken",
       [](int f) {
         return std::vector<std::string>{"--fault", At("status=0:5", f)};
       },
       false, false, kUnconfirmed},
      {"RefusalAfterACleanReply",
       [](int f) {
         return std::vector<std::string>{"--fault", At("refuse-after", f)};
       },
       false, false, kUnconfirmed},
      {"KilledWhileTheLineIsWritten",
       [](int f) {
         return std::vector<std::string>{"--fault", "late=3000@" + std::to_string(f)};
       },
       true, false, kUnconfirmed},
      {"DeviceGoneBetweenLines",
       [](int f) {
         return std::vector<std::string>{"--fault", At("gone", f)};
       },
       false, false, ""},
      {"WrongRate",
       [](int) {
         return std::vector<std::string>{"--baud", "9600"};
       },
       false, true, kNothingWritten},
  };
  return cases;
}

std::vector<std::string> PrinterLines() {
  std::vector<std::string> args;
  for (int i = 0; i < 8; ++i) {
    args.insert(args.end(), {"--line", std::to_string(i) + "=" + PrinterLine(i)});
  }
  return args;
}

std::string HeaderFile() {
  std::string file;
  for (const std::string& line : kLines) {
    file += line + "\n";
  }
  return file;
}

class AccountTable : public FaultWindow, public testing::WithParamInterface<std::size_t> {
 protected:
  // The window's write: the operator connects at 19200 and presses «Запрограммировать».
  Told ThroughTheWindow(const Case& c) {
    for (int i = 0; i < 8; ++i) {
      Line(i)->SetText(kLines[static_cast<std::size_t>(i)]);
    }
    StartStandIn(c.standIn(kWindowFrame));
    // The fixture's lines are the program's, not typed: the samples question comes, answered «Да»;
    // a connect that heard nothing finds the stand-in's rate, and the operator declines it.
    answerFor = [](const std::string& text) { return text == kSamplesQuestion ? mrYes : mrNo; };
    ChoosePortAndBaud();
    TimedPress(*form->Button4);
    std::thread killer;
    if (c.killAtLine) {
      killer = std::thread([this] {
        if (watcher->WaitForLines(kWindowFrame, 20000)) {
          (void)standIn->Kill();
        }
      });
    }
    if (Connected()) {
      TimedPress(*form->Button2);
    }
    if (killer.joinable()) {
      killer.join();
    }
    Told told;
    told.sentence = AccountSentence(messages);
    if (c.wrongRate && told.sentence.empty() && !Connected()) {
      // It never connected, so «Запрограммировать» could not even be pressed: nothing written.
      told.neverConnected = true;
      told.lines.assign(8, Said::NotWritten);
      const std::vector<std::string> questions = AskedTexts();
      EXPECT_NE(std::find(questions.begin(), questions.end(), kAnswersAt9600), questions.end())
          << "the rate was not found";
      return told;
    }
    told.lines = LinesOf(told.sentence);
    return told;
  }

  // tivlan-cli's write of the same lines, with --json.
  Told ThroughTheCli(const Case& c, RecordingStandIn& printer, const std::string& printerDir,
                     cli_test::Json& object, int& code) {
    std::vector<std::string> args = PrinterLines();
    const std::vector<std::string> more = c.standIn(kCliFrame);
    args.insert(args.end(), more.begin(), more.end());
    EXPECT_TRUE(printer.Start(args)) << printer.Log();
    RecordWatcher record(printer.RecordPath());
    cli_test::Environment env;
    env.SetCom(1, printer.LinkPath());
    const std::string file = env.WriteFile("shop.txt", HeaderFile());
    const std::vector<std::string> command = {"write", "-p", "COM1", "-b", "19200", "--json", file};
    const cli_test::CliRun run = c.killAtLine ? env.CliWhile(command, "",
                                                             [&](pid_t) {
                                                               if (record.WaitForLines(kCliFrame, 20000)) {
                                                                 (void)printer.Kill();
                                                               }
                                                             })
                                              : env.Cli(command);
    code = run.code;
    Told told;
    if (!cli_test::ParseJson(run.out, object)) {
      ADD_FAILURE() << "no JSON from tivlan-cli: " << run.out << run.err << " (" << printerDir << ")";
      told.lines.assign(8, Said::Unknown);
      return told;
    }
    const std::string message = object["error"].IsNull() ? "" : object["error"]["message"].text;
    std::vector<std::string> parts;
    for (std::size_t at = 0, next = 0; at <= message.size(); at = next + 1) {
      next = message.find('\n', at);
      if (next == std::string::npos) {
        next = message.size();
      }
      parts.push_back(message.substr(at, next - at));
    }
    told.sentence = AccountSentence(parts);
    told.lines = LinesOf(told.sentence);
    // The JSON lists say the same line for line.
    std::vector<Said> listed(8, Said::Unknown);
    const std::pair<const char*, Said> lists[] = {
        {"written", Said::Written}, {"unconfirmed", Said::Unconfirmed}, {"not_written", Said::NotWritten}};
    for (const auto& [field, state] : lists) {
      for (const cli_test::Json& n : object[field].items) {
        const int line = static_cast<int>(n.number);
        if (line >= 1 && line <= 8) {
          EXPECT_EQ(listed[static_cast<std::size_t>(line - 1)], Said::Unknown) << "line " << line << " twice";
          listed[static_cast<std::size_t>(line - 1)] = state;
        }
      }
    }
    for (std::size_t i = 0; i < 8; ++i) {
      EXPECT_STREQ(Name(listed[i]), Name(told.lines[i])) << "JSON and sentence differ on line " << i + 1;
    }
    return told;
  }
};

TEST_P(AccountTable, BothFrontEndsTellWhatThePrinterHolds) {
  const Case& c = Cases()[GetParam()];

  const Told window = ThroughTheWindow(c);
  const std::vector<std::string> windowStored = standIn->StoredLines();

  const std::string cliDir = MakeTempDir();
  RecordingStandIn cliPrinter(cliDir);
  cli_test::Json object;
  int code = -1;
  const Told cli = ThroughTheCli(c, cliPrinter, cliDir, object, code);
  const std::vector<std::string> cliStored = cliPrinter.StoredLines();
  if (cliPrinter.Running()) {
    (void)cliPrinter.Stop();
  }

  ExpectTruth("the window", window, windowStored);
  ExpectTruth("tivlan-cli", cli, cliStored);
  if (!window.neverConnected) {
    EXPECT_EQ(window.sentence, cli.sentence) << "the window and tivlan-cli tell different stories";
  }
  if (!c.sentence.empty()) {
    EXPECT_EQ(window.neverConnected ? c.sentence : window.sentence, c.sentence);
    EXPECT_EQ(cli.sentence, c.sentence);
  }
  EXPECT_EQ(window.neverConnected, c.wrongRate) << "the window connected at the wrong rate";
  EXPECT_NE(code, 0);

  const std::string windowSaw =
      window.neverConnected ? "did not connect, wrote nothing" : "«" + window.sentence + "»";
  std::string seen = "window: " + windowSaw + "; tivlan-cli (exit " + std::to_string(code) + "): «" +
                     cli.sentence + "»; held:";
  for (std::size_t i = 0; i < cliStored.size(); ++i) {
    if (cliStored[i] == kLines[i]) {
      seen += " " + std::to_string(i + 1);
    }
  }
  Report("5" + std::to_string(GetParam()), c.name,
         c.sentence.empty() ? "the same sentence from both, true to the lines held" : "«" + c.sentence + "»",
         seen, "–", "–");
  RemoveTree(cliDir);
}

INSTANTIATE_TEST_SUITE_P(Faults, AccountTable, testing::Range<std::size_t>(0, Cases().size()),
                         [](const testing::TestParamInfo<std::size_t>& param) {
                           return std::string(Cases()[param.param].name);
                         });

}  // namespace
}  // namespace faults
