// Connecting and disconnecting over a real pty, through the real link.

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <initializer_list>
#include <mutex>
#include <optional>

#include "scripted_printer.h"
#include "window_fixture.h"

namespace {

const std::vector<std::string> kNoMessages;

bool IsStatusCheck(const HostFrame& frame) {
  return frame.command == 74 && frame.data == "W" && frame.wellFormed;
}

}  // namespace

class Connection : public WindowTest {
 protected:
  // Every control as the disconnected column of the state table has it.
  void ExpectDisconnected() {
    EXPECT_EQ(form->Shape1->Brush().Color(), clRed);
    EXPECT_EQ(form->Button4->Caption(), "Подключить");
    EXPECT_FALSE(form->Button2->Enabled());
    EXPECT_FALSE(form->Button3->Enabled());
    EXPECT_TRUE(form->ComboBox1->Enabled());
    EXPECT_TRUE(form->ComboBox2->Enabled());
    EXPECT_TRUE(form->Button1->Enabled());
  }
  void ExpectConnected() {
    EXPECT_EQ(form->Shape1->Brush().Color(), clLime);
    EXPECT_EQ(form->Button4->Caption(), "Отключить");
    EXPECT_TRUE(form->Button2->Enabled());
    EXPECT_TRUE(form->Button3->Enabled());
    EXPECT_FALSE(form->ComboBox1->Enabled());
    EXPECT_FALSE(form->ComboBox2->Enabled());
    EXPECT_TRUE(form->Button1->Enabled());
    EXPECT_TRUE(form->Button4->Enabled());
    EXPECT_GT(form->PortHandle, 0);
  }
  ScriptedPrinter printer{3};
};

TEST_F(Connection, Button4IsEnabledOnceBothListsHaveAChoice) {
  Choose(*form->ComboBox1, 2);  // COM3
  EXPECT_FALSE(form->Button4->Enabled());
  Choose(*form->ComboBox2, 1);  // 19200
  EXPECT_TRUE(form->Button4->Enabled());

  form->ComboBox1->SetItemIndex(-1);
  form->ComboBox2Change(form->ComboBox2);
  EXPECT_FALSE(form->Button4->Enabled());
}

TEST_F(Connection, ACleanStatusCheckConnectsOnTheChosenPortAndBaudRate) {
  Choose(*form->ComboBox1, 2);  // COM3
  Choose(*form->ComboBox2, 1);  // 19200
  EnabledLog log;
  for (TWinControl* control : std::initializer_list<TWinControl*>{
           form->Button1, form->Button2, form->Button3, form->Button4, form->ComboBox1, form->ComboBox2}) {
    log.Watch(*control, control->Name());
  }

  Press(*form->Button4);

  EXPECT_EQ(messages, kNoMessages);
  ExpectConnected();
  const auto frames = printer.Frames();
  ASSERT_EQ(frames.size(), 1U);
  EXPECT_TRUE(IsStatusCheck(frames[0]));
  EXPECT_EQ(printer.LineSpeed(), static_cast<speed_t>(B19200));
  // Everything is disabled while the status check runs; then the connected state's own.
  EXPECT_EQ(log.entries,
            (std::vector<std::string>{"Button1 off", "Button4 off", "ComboBox1 off", "ComboBox2 off",
                                      "Button1 on", "Button2 on", "Button3 on", "Button4 on"}));
}

TEST_F(Connection, DisconnectingRestoresEveryControlAndReconnectingChecksAgain) {
  Connect(3, 3);  // 115200
  ASSERT_TRUE(Connected());
  EnabledLog log;
  log.Watch(*form->Button2, "Button2");
  log.Watch(*form->Button3, "Button3");
  log.Watch(*form->ComboBox1, "ComboBox1");
  log.Watch(*form->ComboBox2, "ComboBox2");

  Press(*form->Button4);

  ExpectDisconnected();
  EXPECT_EQ(form->PortHandle, 0);
  EXPECT_TRUE(form->Button4->Enabled());  // both lists keep their choice
  EXPECT_FALSE(printer.PortHeld());
  EXPECT_EQ(log.entries,
            (std::vector<std::string>{"Button2 off", "Button3 off", "ComboBox1 on", "ComboBox2 on"}));

  Press(*form->Button4);

  ExpectConnected();
  const auto frames = printer.Frames();
  ASSERT_EQ(frames.size(), 2U);
  EXPECT_TRUE(IsStatusCheck(frames[1]));
  EXPECT_EQ(messages, kNoMessages);
}

TEST_F(Connection, APortHeldByAnotherProgramIsReportedBusy) {
  {
    const PortHolder otherProgram(printer.SlavePath());
    Connect(3, 0);
  }
  EXPECT_EQ(messages, (std::vector<std::string>{"Ошибка подключения. COM-порт занят другим приложнением!"}));
  ExpectDisconnected();
  EXPECT_EQ(form->PortHandle, -1);
  EXPECT_TRUE(printer.Frames().empty());
}

// A port that does not open: the message names the cause and the device,
// standard error has the system's words for it, and the window stays as it was.
TEST_F(Connection, APortThatDoesNotOpenIsReportedByItsCause) {
  const std::string dir = testing::TempDir() + "tivlan-connection-" + std::to_string(::getpid());
  ASSERT_TRUE(::mkdir(dir.c_str(), 0700) == 0 || errno == EEXIST);
  const std::string file = dir + "/plain-file";
  std::FILE* created = std::fopen(file.c_str(), "w");
  ASSERT_NE(created, nullptr);
  std::fclose(created);
  struct Case {
    std::string device;
    std::string message;
    std::string logged;  // the standard error line, up to the system's words
  };
  const Case cases[] = {
      {dir + "/missing", "Ошибка подключения. COM-порт не найден: " + dir + "/missing",
       "tivlan: COM3 (" + dir + "/missing) not opened at 19200 baud: not found: "},
      {file, "Ошибка подключения. " + file + " не является COM-портом",
       "tivlan: COM3 (" + file + ") not opened at 19200 baud: not a serial port: "},
      {dir, "Ошибка подключения. " + dir + " не является COM-портом",
       "tivlan: COM3 (" + dir + ") not opened at 19200 baud: not a serial port: "},
  };
  for (const Case& c : cases) {
    ::setenv("TIVLAN_COM3", c.device.c_str(), 1);
    messages.clear();
    testing::internal::CaptureStderr();
    if (form->ComboBox1->ItemIndex() < 0) {
      Connect(3, 1);
    } else {
      Press(*form->Button4);
    }
    const std::string logged = testing::internal::GetCapturedStderr();
    EXPECT_EQ(messages, std::vector<std::string>{c.message});
    EXPECT_TRUE(logged.starts_with(c.logged)) << logged;
    EXPECT_EQ(std::count(logged.begin(), logged.end(), '\n'), 1) << logged;
    ExpectDisconnected();
    EXPECT_EQ(form->PortHandle, -1);
    // The port list's tooltip follows where COM3 leads now.
    EXPECT_TRUE(form->ComboBox1->ItemHint(2).starts_with("COM3 → " + c.device))
        << form->ComboBox1->ItemHint(2);
  }
  ::setenv("TIVLAN_COM3", printer.SlavePath().c_str(), 1);
  std::remove(file.c_str());
  ::rmdir(dir.c_str());
  EXPECT_TRUE(printer.Frames().empty());
}

// Each item of the port list names, as its tooltip, the device its COM leads
// to: a variable's device, an adapter found in the device tree, a device
// that is not there, or nothing.
class PortTooltips : public Connection {
 protected:
  void SetUp() override {
    root_ = testing::TempDir() + "tivlan-tooltips-" + std::to_string(::getpid());
    ASSERT_EQ(::mkdir(root_.c_str(), 0700), 0);
    ASSERT_EQ(::mkdir((root_ + "/dev").c_str(), 0700), 0);
    std::FILE* adapter = std::fopen((root_ + "/dev/ttyUSB0").c_str(), "w");
    ASSERT_NE(adapter, nullptr);
    std::fclose(adapter);
    ::setenv("TIVLAN_DEVICE_ROOT", root_.c_str(), 1);
    ::setenv("TIVLAN_COM1", "/nonexistent/tivlan-com1", 1);
    for (int n = 2; n <= 8; ++n) {
      if (n != 3) {
        ::unsetenv(("TIVLAN_COM" + std::to_string(n)).c_str());
      }
    }
    Connection::SetUp();  // the window is built with these
  }
  void TearDown() override {
    Connection::TearDown();
    std::remove((root_ + "/dev/ttyUSB0").c_str());
    ::rmdir((root_ + "/dev").c_str());
    ::rmdir(root_.c_str());
  }
  std::string root_;
};

TEST_F(PortTooltips, EachItemNamesWhereItsComLeads) {
  const std::vector<std::string> expected = {
      "COM1 → /nonexistent/tivlan-com1 (устройства нет)",
      "COM2 → " + root_ + "/dev/ttyUSB0",
      "COM3 → " + printer.SlavePath(),
      "COM4 не ведёт ни к какому устройству",
      "COM5 не ведёт ни к какому устройству",
      "COM6 не ведёт ни к какому устройству",
      "COM7 не ведёт ни к какому устройству",
      "COM8 не ведёт ни к какому устройству",
  };
  ASSERT_EQ(form->ComboBox1->Items().Count(), 8);
  for (int index = 0; index < 8; ++index) {
    EXPECT_EQ(form->ComboBox1->Items().Strings(index), "COM" + std::to_string(index + 1));
    EXPECT_EQ(form->ComboBox1->ItemHint(index), expected[static_cast<std::size_t>(index)]);
  }
}

// The rates at which status checks reached the printer, in order; it
// answers at one rate only (0: at none), as a printer set to that rate would.
class OneRatePrinter {
 public:
  OneRatePrinter(ScriptedPrinter& printer, speed_t answersAt) {
    printer.SetRule([this, &printer, answersAt](const HostFrame& frame) -> std::optional<Answer> {
      const auto speed = static_cast<speed_t>(printer.LineSpeed());
      if (frame.command == 74) {
        const std::lock_guard lock(mutex_);
        speeds_.push_back(speed);
      }
      return speed == answersAt ? std::nullopt : std::optional<Answer>(Silence());
    });
  }
  std::vector<speed_t> Speeds() const {
    const std::lock_guard lock(mutex_);
    return speeds_;
  }

 private:
  mutable std::mutex mutex_;
  std::vector<speed_t> speeds_;
};

// Each takes about five seconds and a half: the link waits that long at the
// chosen rate, then half a second at each other rate until one answers.
// Nothing is shown before the search ends: a rate found is one question
// naming both rates; «Таймаут» and «Ошибка подключения!» only when none answers.
TEST_F(Connection, ASilentPrinterHasTheOtherRatesTriedAndTheOneThatAnswersOffered) {
  struct Case {
    const char* what;
    speed_t answersAt;  // 0: at no rate
    TModalResult answer;
    std::vector<speed_t> probed;  // after the chosen rate, 19200
    std::vector<std::string> asked;
    std::vector<std::string> told;
    bool connected;
    std::string rate;  // ComboBox2's choice afterwards
  };
  const std::string at9600 =
      "На скорости 19200 бод принтер не ответил; он отвечает на 9600 бод. Подключиться на этой скорости?";
  const std::string at115200 =
      "На скорости 19200 бод принтер не ответил; он отвечает на 115200 бод. Подключиться на этой скорости?";
  const std::vector<std::string> noAnswer = {"Таймаут", "Ошибка подключения!"};
  const Case cases[] = {
      {"answers at 9600, «Да»", B9600, mrYes, {B9600, B9600}, {at9600}, {}, true, "9600"},
      {"answers at 9600, «Нет»", B9600, mrNo, {B9600}, {at9600}, {}, false, "19200"},
      {"answers at 115200, tried last",
       B115200,
       mrYes,
       {B9600, B57600, B115200, B115200},
       {at115200},
       {},
       true,
       "115200"},
      {"answers at no rate", 0, mrYes, {B9600, B57600, B115200}, {}, noAnswer, false, "19200"},
  };
  for (const Case& c : cases) {
    TearDown();
    SetUp();
    const OneRatePrinter rates(printer, c.answersAt);
    answer = c.answer;

    Connect(3, 1);  // COM3, 19200

    EXPECT_EQ(messages, c.told) << c.what;
    std::vector<speed_t> expected = {B19200};
    expected.insert(expected.end(), c.probed.begin(), c.probed.end());
    EXPECT_EQ(rates.Speeds(), expected) << c.what;
    EXPECT_EQ(AskedTexts(), c.asked) << c.what;
    for (const Asked& question : asked) {
      EXPECT_EQ(question.defaultButton, mrYes) << c.what;
    }
    EXPECT_EQ(Connected(), c.connected) << c.what;
    EXPECT_EQ(form->ComboBox2->Text(), c.rate) << c.what;
    if (c.connected) {
      ExpectConnected();
      EXPECT_EQ(printer.LineSpeed(), c.answersAt) << c.what;
    } else {
      ExpectDisconnected();
      EXPECT_EQ(form->PortHandle, 0) << c.what;
      EXPECT_FALSE(printer.PortHeld()) << c.what;
    }
  }
}

// The rate found, accepted, that then falls silent itself: its silence is
// told at once («Таймаут», «Ошибка подключения!»), with no second search.
TEST_F(Connection, ARateFoundThatFallsSilentIsToldWithoutASecondSearch) {
  std::mutex mutex;
  std::vector<speed_t> speeds;
  printer.SetRule([&](const HostFrame&) -> std::optional<Answer> {
    const std::lock_guard lock(mutex);
    speeds.push_back(static_cast<speed_t>(printer.LineSpeed()));
    // Only the probe at 9600 is answered.
    return speeds.size() == 2 ? std::nullopt : std::optional<Answer>(Silence());
  });

  Connect(3, 1);  // COM3, 19200

  EXPECT_EQ(AskedTexts(), (std::vector<std::string>{"На скорости 19200 бод принтер не ответил; он отвечает на "
                                                    "9600 бод. Подключиться на этой скорости?"}));
  EXPECT_EQ(messages, (std::vector<std::string>{"Таймаут", "Ошибка подключения!"}));
  const std::lock_guard lock(mutex);
  EXPECT_EQ(speeds, (std::vector<speed_t>{B19200, B9600, B9600}));
  ExpectDisconnected();
  EXPECT_EQ(form->ComboBox2->Text(), "9600");  // the list shows the rate last tried
}

TEST_F(Connection, AnErrorInTheStatusCheckDisconnectsAndARetryOnThePortWorks) {
  printer.SetRule([](const HostFrame&) { return WithStatus(2, 0); });  // out of paper

  Connect(3, 1);

  EXPECT_EQ(messages, (std::vector<std::string>{"Нет бумаги", "Ошибка подключения!"}));
  ExpectDisconnected();
  EXPECT_EQ(form->PortHandle, 0);
  EXPECT_FALSE(printer.PortHeld());  // given back, not left open for the busy message
  EXPECT_EQ(printer.Frames().size(), 1U) << "an answer with an error is no reason to try other rates";
  EXPECT_TRUE(asked.empty());

  messages.clear();
  printer.SetRule({});
  Press(*form->Button4);

  EXPECT_EQ(messages, kNoMessages);
  ExpectConnected();
}

TEST_F(Connection, OnlyUnmappedStatusBitsCountAsSuccess) {
  printer.SetRule([](const HostFrame&) { return WithStatus(1, 3); });  // no message row for it

  Connect(3, 1);

  EXPECT_EQ(messages, kNoMessages);
  ExpectConnected();
}
