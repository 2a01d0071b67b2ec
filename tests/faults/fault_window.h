#pragma once
// The real main window, offscreen, talking through the real link to the real
// printer stand-in process. Every COM port the window could open leads to the
// stand-in (COM1) or to a path that does not exist.
//
// What a case observes: the messages the operator was shown (and when), the
// window's state, whether the application was told to end, the frames the
// printer received (from the stand-in's record) and how long each exchange
// took, from the moment the printer got its frame to the next frame, the first
// message after it, or the end of the handler. Times are reported, never
// asserted.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "stand_in.h"
#include "window_fixture.h"

namespace faults {

// The printer's eight lines as the stand-in starts with them (UTF-8).
std::string PrinterLine(int item);
// The window's lines before a case touches them: the defaults, then lines 5 to 8 as the fixture fills them.
std::vector<std::string> WindowLines();

// The controls a fault may change, and what the handlers decided.
struct WindowState {
  TColor lamp = clRed;
  std::string button4;
  bool button1 = false, button2 = false, button3 = false, button4On = false;
  bool comboBox1 = false, comboBox2 = false;
  bool ended = false;      // the application was told to end
  int32_t portHandle = 0;  // compared only as 0, -1 or open
  bool operator==(const WindowState&) const;
};

WindowState DisconnectedState(int32_t portHandle = 0);
WindowState ConnectedState();

// A short name for the states above (disconnected, connected), else every item.
std::string Describe(const WindowState& state);

// "74 W", "43 0У К Р А Ї Н А": command and data as the printer recorded them.
std::vector<std::string> FrameTexts(const std::vector<RecordedFrame>& frames);

// One line of the fault matrix's report, appended to the file that
// TIVLAN_FAULTS_REPORT names (when set) and printed.
void Report(const std::string& order, const std::string& name, const std::string& expected,
            const std::string& seen, const std::string& exchangeTime, const std::string& handlerTime);
std::string FormatMs(double ms);

class FaultWindow : public WindowTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Starts the stand-in with the printer's eight lines and args, and watches its record.
  void StartStandIn(const std::vector<std::string>& args);
  // COM1 and 19200 chosen as the operator does.
  void ChoosePortAndBaud();
  // Presses the button; returns how long its handler ran (ms).
  double TimedPress(TButton& button);
  WindowState State() const;
  std::vector<std::string> Edits() const;
  TEdit* Line(int item) const;
  // How long exchange k (from 0, as the printer received them) took; negative when unknown.
  double ExchangeMs(std::size_t k) const;

  std::string dir;
  std::unique_ptr<RecordingStandIn> standIn;
  std::unique_ptr<RecordWatcher> watcher;
  std::vector<Clock::time_point> messageTimes;  // one per entry of messages
  Clock::time_point handlerEnd{};
};

}  // namespace faults
