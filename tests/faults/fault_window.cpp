#include "fault_window.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <iostream>

#include "vcl/Dialogs.h"

namespace faults {

// Items count from 0 and the text from 1: item 3 gives "принтер, строка 4". StartStandIn loads the
// same texts that the tests expect to read back.
std::string PrinterLine(int item) {
  return "принтер, строка " + std::to_string(item + 1);
}

// The first four texts must match what the form starts with, because SetUp fills only the last
// four.
std::vector<std::string> WindowLines() {
  return {"У К Р А Ї Н А", "м. К и ї в", "ДП \"Компанія \"SOLVA\"", "тел. 123-45-67", "строка 5", "строка 6",
          "строка 7",      "строка 8"};
}

bool WindowState::operator==(const WindowState& other) const {
  // Any open handle counts as 1, so a real handle of 7 equals the 1 in ConnectedState, while 0 and
  // -1 stay distinct.
  const auto portClass = [](int32_t handle) { return handle > 0 ? 1 : handle; };
  return lamp == other.lamp && button4 == other.button4 && button1 == other.button1 &&
         button2 == other.button2 && button3 == other.button3 && button4On == other.button4On &&
         comboBox1 == other.comboBox1 && comboBox2 == other.comboBox2 && ended == other.ended &&
         portClass(portHandle) == portClass(other.portHandle);
}

// Button2 and Button3 keep their default of false, so writing and reading are expected to be off.
WindowState DisconnectedState(int32_t portHandle) {
  WindowState s;
  s.lamp = clRed;
  s.button4 = "Подключить";
  s.button1 = s.button4On = s.comboBox1 = s.comboBox2 = true;
  s.portHandle = portHandle;
  return s;
}

WindowState ConnectedState() {
  WindowState s;
  s.lamp = clLime;
  s.button4 = "Отключить";
  s.button1 = s.button2 = s.button3 = s.button4On = true;
  s.portHandle = 1;
  return s;
}

std::string Describe(const WindowState& state) {
  std::string port = state.portHandle > 0 ? "port open" : "PortHandle " + std::to_string(state.portHandle);
  // Passing the state's own handle back makes the port part match whatever it is, so the other
  // fields decide and the handle shows in the text.
  if (state == DisconnectedState(state.portHandle)) {
    return "disconnected (" + port + ")";
  }
  if (state == ConnectedState()) {
    return "connected";
  }
  std::string text = state.lamp == clRed ? "lamp red" : state.lamp == clLime ? "lamp green" : "lamp other";
  text += ", Button4 \"" + state.button4 + "\", on:";
  const std::pair<bool, const char*> controls[] = {
      {state.button1, "Button1"},   {state.button2, "Button2"},     {state.button3, "Button3"},
      {state.button4On, "Button4"}, {state.comboBox1, "ComboBox1"}, {state.comboBox2, "ComboBox2"}};
  for (const auto& [on, name] : controls) {
    if (on) {
      text += std::string(" ") + name;
    }
  }
  text += state.ended ? ", told to end, " : ", running, ";
  return text + port;
}

std::vector<std::string> FrameTexts(const std::vector<RecordedFrame>& frames) {
  std::vector<std::string> texts;
  for (const RecordedFrame& frame : frames) {
    texts.push_back(std::to_string(frame.command) + " " + frame.text);
  }
  return texts;
}

std::string FormatMs(double ms) {
  // ExchangeMs returns a negative value for an unknown time.
  if (ms < 0) {
    return "–";
  }
  char text[32];
  // 12.34 prints as "12.3 ms" and 250.4 as "250 ms".
  std::snprintf(text, sizeof text, ms < 100 ? "%.1f ms" : "%.0f ms", ms);
  return text;
}

namespace {

// A box's text of several lines, on one line of the report: " / " between them.
std::string OneLine(const std::string& text) {
  // A line break inside a message would split the report's record in two.
  std::string line;
  for (const char c : text) {
    line += c == '\n' ? std::string(" / ") : std::string(1, c);
  }
  return line;
}

}  // namespace

void Report(const std::string& order, const std::string& name, const std::string& expected,
            const std::string& seen, const std::string& exchangeTime, const std::string& handlerTime) {
  const std::string line = order + "\t" + name + "\t" + OneLine(expected) + "\t" + OneLine(seen) + "\t" +
                           exchangeTime + "\t" + handlerTime + "\n";
  std::cout << "matrix: " << line;
  const char* path = std::getenv("TIVLAN_FAULTS_REPORT");
  if (path == nullptr || *path == '\0') {
    return;
  }
  // One write per line: cases run in parallel processes and append to the same file.
  const int fd = ::open(path, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
  // When the file cannot be opened the case does not fail, and the line is still on standard
  // output.
  if (fd >= 0) {
    (void)!::write(fd, line.data(), line.size());
    ::close(fd);
  }
}

void FaultWindow::SetUp() {
  dir = MakeTempDir();
  ASSERT_FALSE(dir.empty());
  ::setenv("TIVLAN_COM1", (dir + "/COM1").c_str(), 1);
  for (int n = 2; n <= 8; ++n) {
    ::setenv(("TIVLAN_COM" + std::to_string(n)).c_str(), (dir + "/no-such-port-" + std::to_string(n)).c_str(),
             1);
  }
  standIn = std::make_unique<RecordingStandIn>(dir);
  WindowTest::SetUp();
  SetShowMessageHook([this](const std::string& text) {
    messages.push_back(text);
    messageTimes.push_back(Clock::now());
  });
  for (int item = 4; item < 8; ++item) {
    Line(item)->SetText(WindowLines()[static_cast<std::size_t>(item)]);
  }
}

void FaultWindow::TearDown() {
  WindowTest::TearDown();
  watcher.reset();
  if (standIn && standIn->Running()) {
    EXPECT_EQ(standIn->Stop(), 0) << standIn->Log();
  }
  standIn.reset();
  RemoveTree(dir);
}

void FaultWindow::StartStandIn(const std::vector<std::string>& args) {
  std::vector<std::string> all;
  for (int item = 0; item < 8; ++item) {
    all.push_back("--line");
    all.push_back(std::to_string(item) + "=" + PrinterLine(item));
  }
  all.insert(all.end(), args.begin(), args.end());
  // Watching begins before the process starts, so the first frame is covered; a later call keeps
  // the same watcher.
  if (!watcher) {
    watcher = std::make_unique<RecordWatcher>(standIn->RecordPath());
  }
  ASSERT_TRUE(standIn->Start(all)) << standIn->Log();
}

void FaultWindow::ChoosePortAndBaud() {
  Choose(*form->ComboBox1, 0);  // COM1
  Choose(*form->ComboBox2, 1);  // 19200
}

double FaultWindow::TimedPress(TButton& button) {
  const auto start = Clock::now();
  Press(button);
  // Kept for ExchangeMs as the latest end of an exchange. A plain Press leaves it alone, so a
  // retry does not move it.
  handlerEnd = Clock::now();
  return Ms(handlerEnd - start);
}

WindowState FaultWindow::State() const {
  WindowState s;
  s.lamp = form->Shape1->Brush().Color();
  s.button4 = form->Button4->Caption();
  s.button1 = form->Button1->Enabled();
  s.button2 = form->Button2->Enabled();
  s.button3 = form->Button3->Enabled();
  s.button4On = form->Button4->Enabled();
  s.comboBox1 = form->ComboBox1->Enabled();
  s.comboBox2 = form->ComboBox2->Enabled();
  s.ended = application->Terminated();
  s.portHandle = form->PortHandle;
  return s;
}

// The item must be 0 to 7, as the index is not checked.
TEdit* FaultWindow::Line(int item) const {
  TEdit* const lines[] = {form->Edit1, form->Edit2, form->Edit3, form->Edit4,
                          form->Edit5, form->Edit6, form->Edit7, form->Edit8};
  return lines[item];
}

std::vector<std::string> FaultWindow::Edits() const {
  std::vector<std::string> texts;
  for (int item = 0; item < 8; ++item) {
    texts.push_back(Line(item)->Text());
  }
  return texts;
}

double FaultWindow::ExchangeMs(std::size_t k) const {
  if (!watcher) {
    return -1;
  }
  const auto times = watcher->Times();
  // The watcher may not have seen the frame yet, so callers wait for its lines first.
  if (k >= times.size()) {
    return -1;
  }
  // The earliest of three ends wins. With the frame at 100 ms, a message at 350, the next frame at
  // 400 and the handler's end at 900, the result is 250 ms.
  Clock::time_point end = handlerEnd;
  if (k + 1 < times.size() && times[k + 1] < end) {
    end = times[k + 1];
  }
  // Times are appended in order, so the first message at or after the frame is the earliest one
  // that counts.
  for (const auto& shown : messageTimes) {
    if (shown >= times[k] && shown < end) {
      end = shown;
      break;
    }
  }
  // An end not later than the frame gives 0, since a negative result would read as unknown.
  return end > times[k] ? Ms(end - times[k]) : 0.0;
}

}  // namespace faults
