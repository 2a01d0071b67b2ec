// The fault matrix: every misbehaviour the printer stand-in offers, during the
// connect (its first frame), while writing (frame 6: header line 4) and while
// reading (frame 6: the request for line 4), through the real window, the
// real link and the real stand-in process.
//
// A fault makes the operator see its message (none for the faults a sound
// link rides out). After it the connect stays disconnected and a retry
// works; a connect that heard nothing tries the next rate, finds the
// stand-in answering there and asks, and the operator says «Нет». Writing or
// reading sends no frame after the one in error, gives the port back,
// returns the window to the disconnected state with every edit's text kept,
// says which lines went through, and a reconnect and a second press of the
// button finish the job. A write that goes through reads its lines back and
// says they were checked. Cases with a silent or cut reply wait about five
// seconds each.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "fault_window.h"
#include "link/link.h"
#include "support/port_lock.h"

namespace faults {
namespace {

enum Phase : unsigned { kConnect = 1, kWrite = 2, kRead = 4 };
constexpr unsigned kAllPhases = kConnect | kWrite | kRead;
constexpr const char* kPhaseNames[] = {"Connect", "Write", "Read"};

// The frame the fault hits while writing or reading: 1 is the connect's
// status check, 2 the handler's own, 3 to 10 the lines 1 to 8.
constexpr unsigned kLineFrame = 6;

struct FaultRow {
  const char* name;     // of the test case
  const char* fault;    // --fault, without @N
  const char* message;  // what the operator is shown; nullptr: nothing
  unsigned phases;
  // Line 4 of a write is not written: the printer said it did not carry it
  // out (0x15 in place of a reply; «Синтаксическая ошибка», «Неверная
  // команда», «Команда не разрешена»). Every other error leaves it unconfirmed.
  bool notCarriedOut = false;
};

// One row per fault kind; the status rows cover every message row of
// PrinterResults that a status bit leads to, two bits that show nothing, and
// two pairs of bits of which only the first row's message shows.
constexpr FaultRow kRows[] = {
    {"Silence", "silence", "Таймаут", kAllPhases},
    {"Refuse", "refuse", "Ошибка приема команды", kAllPhases, true},
    // A clean reply, then 0x15: the printer answered the frame, so it may hold the line.
    {"RefuseAfter", "refuse-after", "Ошибка приема команды", kAllPhases},
    {"Checksum", "checksum", "Ошибка протокола", kAllPhases},
    {"SyntaxError_0_0", "status=0:0", "Синтаксическая ошибка", kAllPhases, true},
    // The same bit from a stand-in that leaves the line as it was.
    {"Reject", "reject", "Синтаксическая ошибка", kAllPhases, true},
    {"InvalidCommand_0_1", "status=0:1", "Неверная команда", kAllPhases, true},
    {"DateTime_0_2", "status=0:2", "Дата и время неверны", kAllPhases},
    {"PrintingError_0_4", "status=0:4", "Ошибка печати", kAllPhases},
    {"Overflow_1_0", "status=1:0", "Арифметическое переполнение", kAllPhases},
    {"NotAllowed_1_1", "status=1:1", "Команда не разрешена", kAllPhases, true},
    {"RamCleared_1_2", "status=1:2", "Обнуление ОЗУ", kAllPhases},
    {"RamCleared_1_4", "status=1:4", "Обнуление ОЗУ", kAllPhases},
    {"NoPaper_2_0", "status=2:0", "Нет бумаги", kAllPhases},
    {"NoFiscalModule_4_2", "status=4:2", "Не модуля фиск. памяти", kAllPhases},
    {"FiscalWrite_4_0", "status=4:0", "Ошибка записи в фиск. память", kAllPhases},
    {"FiscalFull_4_4", "status=4:4", "Фиск. память переполнена", kAllPhases},
    {"FiscalForbidden_5_0", "status=5:0", "Запись в фиск. память запрещена", kAllPhases},
    {"LastZReport_5_2", "status=5:2", "Ошибка последнего Z-отчета", kAllPhases},
    {"GeneralError_0_5", "status=0:5", "Общая ошибка", kAllPhases},
    {"GeneralFiscal_4_5", "status=4:5", "Общая ошибка фиск. памяти", kAllPhases},
    {"UnmappedRow_1_3", "status=1:3", nullptr, kAllPhases},   // a flag with no message row
    {"UnmappedByte_3_0", "status=3:0", nullptr, kAllPhases},  // status byte 3 maps to no flag
    {"FirstRowWins_0_0_4_5", "status=0:0,4:5", "Синтаксическая ошибка", kAllPhases, true},
    {"FirstRowWins_2_0_0_5", "status=2:0,0:5", "Нет бумаги", kAllPhases},
    {"Noise", "noise", nullptr, kAllPhases},
    {"Pieces", "pieces", nullptr, kAllPhases},
    {"Double", "double", nullptr, kAllPhases},
    {"Cut", "cut", "Таймаут", kAllPhases},
    // A lone 0x03 ends the exchange before the reply behind it: the reply is not taken.
    {"Stray03", "stray03", "Ошибка протокола", kAllPhases},
    // The line lost while the reply is awaited: said at once, never as a time-out.
    {"Hangup", "hangup", "Связь с принтером потеряна: COM-порт закрыт или отключён.", kAllPhases},
    {"Commas", "commas", nullptr, kRead},
    {"Longest", "longest", nullptr, kRead},
};

struct MatrixCase {
  std::size_t row;
  int phase;  // index into kPhaseNames
};

// How ctest names the case's parameter: the fault as the stand-in gets it.
void PrintTo(const MatrixCase& c, std::ostream* out) {
  *out << kRows[c.row].fault << " @" << (c.phase == 0 ? 1U : kLineFrame);
}

std::vector<MatrixCase> AllCases() {
  std::vector<MatrixCase> cases;
  for (std::size_t row = 0; row < std::size(kRows); ++row) {
    for (int phase = 0; phase < 3; ++phase) {
      if ((kRows[row].phases & (1U << phase)) != 0) {
        cases.push_back({row, phase});
      }
    }
  }
  return cases;
}

const std::string kConnectFailed = "Ошибка подключения!";
const std::string kLineLost = "Связь с принтером потеряна: COM-порт закрыт или отключён.";
// What the operator is told when the write or the read stopped at line 4.
const std::string kWriteStopped = "Записаны строки 1–3 из 8. Строки 4–8 не записаны.";
const std::string kWriteUnconfirmed =
    "Записаны строки 1–3 из 8. Строка 4 отправлена, но принтер её не подтвердил: записана ли она, "
    "неизвестно. Строки 5–8 не записаны.";
const std::string kReadStopped = "Прочитаны строки 1–3 из 8.";
const std::string kVerified = "Записаны и проверены строки 1–8.";
const std::string kAnswersAt9600 =
    "На скорости 19200 бод принтер не ответил; он отвечает на 9600 бод. Подключиться на этой скорости?";

std::vector<std::string> WriteFrames() {
  std::vector<std::string> frames = {"74 W", "74 W"};
  const auto lines = WindowLines();
  for (int item = 0; item < 8; ++item) {
    frames.push_back("43 " + std::to_string(item) + lines[static_cast<std::size_t>(item)]);
  }
  return frames;
}

std::vector<std::string> ReadFrames() {
  std::vector<std::string> frames = {"74 W", "74 W"};
  for (int item = 0; item < 8; ++item) {
    frames.push_back("43 I" + std::to_string(item));
  }
  return frames;
}

// A write that went through: its frames, then the read-back of the eight lines.
std::vector<std::string> CheckedWriteFrames() {
  std::vector<std::string> frames = WriteFrames();
  const std::vector<std::string> read = ReadFrames();
  frames.insert(frames.end(), read.begin() + 2, read.end());
  return frames;
}

// What the printer answers for line 4 when the fault replaces the reply data.
std::string ReadLine4(const std::string& fault) {
  if (fault == "commas") {
    std::string fields;
    for (int k = 1; k <= 25; ++k) {
      fields += (k > 1 ? "," : "") + std::to_string(k);
    }
    return fields;
  }
  if (fault == "longest") {
    std::string pattern;
    for (int k = 0; k < 212; ++k) {
      pattern.push_back(static_cast<char>('A' + k % 26));
    }
    return pattern;
  }
  return PrinterLine(3);
}

std::string Quoted(const std::vector<std::string>& messages) {
  if (messages.empty()) {
    return "no message";
  }
  std::string text;
  for (const std::string& message : messages) {
    text += (text.empty() ? "\"" : " → \"") + message + "\"";
  }
  return text;
}

// Which edits show what: a summary for the report.
std::string EditsSummary(const std::vector<std::string>& edits, const std::vector<std::string>& expected,
                         const std::string& label) {
  if (edits == expected) {
    return label;
  }
  std::string text = "edits differ:";
  for (std::size_t k = 0; k < edits.size(); ++k) {
    if (edits[k] != expected[k]) {
      text += " " + std::to_string(k + 1) + "=\"" + edits[k] + "\"";
    }
  }
  return text;
}

class FaultMatrix : public FaultWindow, public testing::WithParamInterface<MatrixCase> {};


// The account's box after a failed job ends with the next step on a line of
// its own (its words per cause are checked in the sentences' and front ends'
// own tests): the messages with it taken off, and whether it was there.
std::vector<std::string> WithoutNextStep(std::vector<std::string> messages, bool failedJob) {
  if (!messages.empty()) {
    std::string& last = messages.back();
    const std::size_t at = last.find('\n');
    EXPECT_EQ(at != std::string::npos && at + 1 < last.size(), failedJob) << "the next step after «" << last << "»";
    last = last.substr(0, at);
  }
  return messages;
}

TEST_P(FaultMatrix, OperatorSeesOneMessageAndNothingIsSentAfterTheError) {
  const FaultRow& row = kRows[GetParam().row];
  const int phase = GetParam().phase;
  const bool error = row.message != nullptr;
  const std::string fault = row.fault;
  const bool gone = fault == "hangup";  // the stand-in hangs up and exits
  const unsigned at = phase == 0 ? 1 : kLineFrame;
  StartStandIn({"--fault", fault + "@" + std::to_string(at)});
  ChoosePortAndBaud();
  // The stand-in answers at every rate: the operator declines the one a silent connect finds.
  answerFor = [](const std::string& text) { return text == kAnswersAt9600 ? mrNo : mrYes; };

  std::vector<std::string> expectedMessages;
  std::vector<std::string> expectedQuestions;
  if (error) {
    expectedMessages.push_back(row.message);
  }
  WindowState expectedState;
  std::vector<std::string> expectedFrames;
  std::vector<std::string> expectedEdits = WindowLines();
  std::string editsLabel = "edits unchanged";
  double handlerMs = 0;

  if (phase == 0) {
    handlerMs = TimedPress(*form->Button4);
    if (error) {
      expectedMessages.push_back(kConnectFailed);
    }
    expectedState = error ? DisconnectedState() : ConnectedState();
    expectedFrames = {"74 W"};
    if (error && std::string(row.message) == "Таймаут" && !gone) {
      expectedFrames.push_back("74 W");  // the probe at 9600, which the stand-in answers
      // One question names both rates instead of the two boxes; «Нет» leaves nothing more to say.
      expectedMessages.clear();
      expectedQuestions.push_back(kAnswersAt9600);
    }
  } else {
    if (phase == 1) {
      // The fixture's lines 5 to 8 are the program's, not typed: still the samples, answered «Да».
      expectedQuestions.push_back(
          "В полях образцы текста, а не заголовок этого магазина. Записать их в принтер?");
    }
    TimedPress(*form->Button4);
    ASSERT_TRUE(Connected()) << Quoted(messages);
    handlerMs = TimedPress(phase == 1 ? *form->Button2 : *form->Button3);
    expectedState = error ? DisconnectedState() : ConnectedState();
    if (error) {
      // The lines before the one in error went through. Line 4's frame left the
      // port: unless the printer said it did not carry it out, whether it
      // holds the line is unknown.
      expectedMessages.push_back(phase == 2          ? kReadStopped
                                 : row.notCarriedOut ? kWriteStopped
                                                     : kWriteUnconfirmed);
    }
    if (error) {
      expectedFrames = phase == 1 ? WriteFrames() : ReadFrames();
      expectedFrames.resize(kLineFrame);
    } else {
      expectedFrames = phase == 1 ? CheckedWriteFrames() : ReadFrames();
      if (phase == 1) {
        expectedMessages.push_back(kVerified);
      }
    }
    if (phase == 2) {
      const int read = error ? static_cast<int>(kLineFrame) - 3 : 8;  // lines read before the one in error
      for (int item = 0; item < read; ++item) {
        expectedEdits[static_cast<std::size_t>(item)] = item == 3 ? ReadLine4(fault) : PrinterLine(item);
      }
      editsLabel = read == 8 ? "edits 1-8 read" : "edits 1-" + std::to_string(read) + " read, the rest kept";
    }
  }

  const std::vector<std::string> frames = FrameTexts(standIn->Frames());
  ASSERT_TRUE(watcher->WaitForLines(frames.size(), 2000));
  const double exchangeMs = ExchangeMs(at - 1);
  const WindowState state = State();
  const std::vector<std::string> edits = Edits();
  const std::vector<std::string> seenMessages = WithoutNextStep(messages, phase != 0 && error);

  EXPECT_EQ(seenMessages, expectedMessages);
  EXPECT_EQ(AskedTexts(), expectedQuestions);
  EXPECT_EQ(Describe(state), Describe(expectedState));
  EXPECT_EQ(frames, expectedFrames);
  EXPECT_EQ(edits, expectedEdits);
  EXPECT_EQ(standIn->Log().find("refused a frame"), std::string::npos) << "the link sent a malformed frame";

  std::string expectedRetry;
  std::string seenRetry;
  if (error) {
    // The port was given back. The fault hit one frame only, so the
    // operator's second try connects (and finishes the write or the read),
    // unless the printer is gone.
    // A port gone with the stand-in counts as given back too.
    EXPECT_NE(test_support::ProbePortLock(standIn->LinkPath()), test_support::PortLock::Held);
    messages.clear();
    Press(*form->Button4);
    if (phase != 0 && Connected()) {
      Press(phase == 1 ? *form->Button2 : *form->Button3);
    }
    const std::size_t before = frames.size();
    std::size_t retryFrames = 1;
    std::vector<std::string> retryEdits = expectedEdits;
    if (phase != 0) {
      retryFrames = 1 + 1 + 8;  // the connect, the handler's status check, the eight lines
      if (phase == 1) {
        retryFrames += 8;  // their read-back
      }
      if (phase == 2) {
        for (int item = 0; item < 8; ++item) {
          retryEdits[static_cast<std::size_t>(item)] = PrinterLine(item);
        }
      }
    }
    const std::string finished = phase == 0 ? "" : phase == 1 ? " and written" : " and read";
    const std::string notFound = "Ошибка подключения. COM-порт не найден: " + standIn->LinkPath();
    const std::string told = phase == 1 ? "\"" + kVerified + "\"" : "no message";
    expectedRetry = gone ? "; retry: \"" + notFound + "\", " + Describe(DisconnectedState(-1))
                         : "; retry: " + told + ", " + Describe(ConnectedState()) + finished;
    const bool editsAsExpected = Edits() == (gone ? expectedEdits : retryEdits);
    seenRetry = "; retry: " + Quoted(messages) + ", " + Describe(State()) + (Connected() ? finished : "") +
                (editsAsExpected ? "" : " (edits differ)");
    EXPECT_EQ(seenRetry, expectedRetry);
    EXPECT_EQ(FrameTexts(standIn->Frames()).size(), before + (gone ? 0U : retryFrames));
  }
  if (gone) {
    EXPECT_EQ(standIn->WaitExit(5000), 0) << standIn->Log();
  }

  const auto frameSummary = [&](const std::vector<std::string>& list) {
    return std::to_string(list.size()) + " frame" + (list.size() == 1 ? "" : "s") +
           (list == expectedFrames ? "" : " (unexpected)");
  };
  const std::string expectedSummary = Quoted(expectedMessages) + "; " + Describe(expectedState) + "; " +
                                      frameSummary(expectedFrames) + "; " + editsLabel + expectedRetry;
  const std::string seenSummary = Quoted(seenMessages) + "; " + Describe(state) + "; " +
                                  frameSummary(frames) + "; " +
                                  EditsSummary(edits, expectedEdits, editsLabel) + seenRetry;
  char order[16];
  std::snprintf(order, sizeof order, "1%02zu%d", GetParam().row, phase);
  Report(order, fault + " @" + std::to_string(at) + " (" + kPhaseNames[phase] + ")", expectedSummary,
         seenSummary, FormatMs(exchangeMs), FormatMs(handlerMs));
}

INSTANTIATE_TEST_SUITE_P(Faults, FaultMatrix, testing::ValuesIn(AllCases()),
                         [](const testing::TestParamInfo<MatrixCase>& param) {
                           return std::string(kRows[param.param.row].name) + "_" +
                                  kPhaseNames[param.param.phase];
                         });

// The faults a sound link rides out, on every exchange of a whole session:
// connect, write the eight lines, read them back.
struct EveryFrameRow {
  const char* fault;
  const char* replaces;  // the fault whose reply data stands in for every line read; nullptr: none
};
constexpr EveryFrameRow kEveryFrame[] = {
    {"noise", nullptr},      {"pieces", nullptr},  {"double", nullptr},    {"status=1:3", nullptr},
    {"status=3:0", nullptr}, {"commas", "commas"}, {"longest", "longest"},
};

void PrintTo(const EveryFrameRow& row, std::ostream* out) {
  *out << row.fault;
}

std::size_t IndexOf(const EveryFrameRow& row) {
  std::size_t k = 0;
  while (k + 1 < std::size(kEveryFrame) && std::string(kEveryFrame[k].fault) != row.fault) {
    ++k;
  }
  return k;
}

class EveryFrame : public FaultWindow, public testing::WithParamInterface<EveryFrameRow> {};

TEST_P(EveryFrame, AWholeSessionGoesThroughAndTheLinesComeBack) {
  const EveryFrameRow& row = GetParam();
  StartStandIn({"--fault", row.fault});
  ChoosePortAndBaud();
  const double connectMs = TimedPress(*form->Button4);
  const double writeMs = TimedPress(*form->Button2);
  for (int item = 0; item < 8; ++item) {
    Line(item)->SetText("");
  }
  const double readMs = TimedPress(*form->Button3);

  std::vector<std::string> expectedEdits = WindowLines();
  if (row.replaces != nullptr) {
    expectedEdits.assign(8, ReadLine4(row.replaces));
  }
  std::vector<std::string> expectedFrames = {"74 W"};
  const auto written = CheckedWriteFrames();
  const auto read = ReadFrames();
  expectedFrames.insert(expectedFrames.end(), written.begin() + 1, written.end());
  expectedFrames.insert(expectedFrames.end(), read.begin() + 1, read.end());
  // A fault that replaces every reply's data makes every line read back
  // different: each follows the sentence, with what was written and what came back.
  std::string told = kVerified;
  if (row.replaces != nullptr) {
    told = "Записаны строки 1–8, но при проверке принтер вернул другой текст в строках 1, 2, 3, 4, 5, 6, 7, 8.\n";
    for (int item = 0; item < 8; ++item) {
      told += "\nстрока " + std::to_string(item + 1) + ": записано «" + WindowLines()[static_cast<std::size_t>(item)] +
              "», прочитано «" + ReadLine4(row.replaces) + "»";
    }
  }
  EXPECT_EQ(messages, std::vector<std::string>{told});
  EXPECT_EQ(Describe(State()), Describe(ConnectedState()));
  EXPECT_EQ(FrameTexts(standIn->Frames()), expectedFrames);
  EXPECT_EQ(Edits(), expectedEdits);

  const std::string expected =
      "\"" + told + "\"; connected; 27 frames; edits show " +
      std::string(row.replaces != nullptr ? "the fault's reply data" : "the lines written");
  const std::string seen =
      Quoted(messages) + "; " + Describe(State()) + "; " + std::to_string(standIn->Frames().size()) +
      " frames; edits " +
      (Edits() == expectedEdits
           ? "show " + std::string(row.replaces != nullptr ? "the fault's reply data" : "the lines written")
           : "differ");
  ASSERT_TRUE(watcher->WaitForLines(expectedFrames.size(), 2000));
  double longest = 0;
  for (std::size_t k = 0; k < expectedFrames.size(); ++k) {
    longest = std::max(longest, ExchangeMs(k));
  }
  Report("15" + std::to_string(IndexOf(row)) + "0",
         std::string(row.fault) + " on every frame (connect, write, read)", expected, seen,
         FormatMs(longest) + " (longest of 27)",
         FormatMs(connectMs) + " + " + FormatMs(writeMs) + " + " + FormatMs(readMs));
}

// The stand-in gone between two lines (killed, its end of the line closed):
// the next frame cannot leave the port. The operator is told at once that the
// line was lost, and that line is not written (or not read): it never left.
RecordingStandIn* g_goneAfter = nullptr;
int g_repliesBeforeGone = 0;
void StopTheStandInAfterReplies(int32_t direction, const uint8_t* bytes, int32_t count) {
  if (direction == TraceReceived && count == 1 && bytes[0] == 0x03 && --g_repliesBeforeGone == 0) {
    (void)g_goneAfter->Stop();
  }
}

class GoneBetweenLines : public FaultWindow, public testing::WithParamInterface<int> {};

TEST_P(GoneBetweenLines, TheNextFrameCannotLeaveAndTheLineIsLostAtOnce) {
  const int phase = GetParam();  // 1 write, 2 read
  StartStandIn({});
  ChoosePortAndBaud();
  TimedPress(*form->Button4);
  ASSERT_TRUE(Connected()) << Quoted(messages);
  g_goneAfter = standIn.get();
  g_repliesBeforeGone = static_cast<int>(kLineFrame) - 2;  // the handler's status check, lines 1 to 3
  SetTraceHook(StopTheStandInAfterReplies);
  const double handlerMs = TimedPress(phase == 1 ? *form->Button2 : *form->Button3);
  SetTraceHook(nullptr);

  const std::vector<std::string> expectedMessages = {kLineLost, phase == 1 ? kWriteStopped : kReadStopped};
  std::vector<std::string> expectedFrames = phase == 1 ? WriteFrames() : ReadFrames();
  expectedFrames.resize(kLineFrame - 1);
  EXPECT_EQ(WithoutNextStep(messages, true), expectedMessages);
  EXPECT_EQ(Describe(State()), Describe(DisconnectedState()));
  EXPECT_EQ(FrameTexts(standIn->Frames()), expectedFrames);
  const std::string expected = Quoted(expectedMessages) + "; " + Describe(DisconnectedState()) + "; " +
                               std::to_string(expectedFrames.size()) + " frames";
  const std::string seen = Quoted(messages) + "; " + Describe(State()) + "; " +
                           std::to_string(standIn->Frames().size()) + " frames";
  Report("16" + std::to_string(phase) + "0",
         std::string("the stand-in gone after line 3 (") + (phase == 1 ? "Write" : "Read") + ")", expected,
         seen, "—", FormatMs(handlerMs));
}

INSTANTIATE_TEST_SUITE_P(Faults, GoneBetweenLines, testing::Values(1, 2),
                         [](const testing::TestParamInfo<int>& param) {
                           return std::string(param.param == 1 ? "Write" : "Read");
                         });

INSTANTIATE_TEST_SUITE_P(Faults, EveryFrame, testing::ValuesIn(kEveryFrame),
                         [](const testing::TestParamInfo<EveryFrameRow>& param) {
                           std::string name;
                           for (const char c : std::string(param.param.fault)) {
                             name += std::isalnum(static_cast<unsigned char>(c)) != 0 ? c : '_';
                           }
                           return name;
                         });

}  // namespace
}  // namespace faults
