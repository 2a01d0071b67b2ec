// The window's message for each reason a port does not open, and the line
// for standard error with the system's own words (the job layer's words).

#include "job/job_port.h"

#include <gtest/gtest.h>

namespace {

// Checks the two texts made from a port that failed to open: the window's message from
// OpenFailureText and the single line from OpenFailureLogLine. Both tests walk a table of literal
// expected strings, so a changed word shows up as a failure. The first passes the reason, device
// and rate directly, while the second fills a JobPort and adds the name shown to the user. No port
// is opened.
TEST(OpenFailureText, EveryReasonHasItsOwnMessageWithTheDeviceOrTheBaudRate) {
  struct Case {
    PortFailure reason;
    const char* device;
    const char* message;
  };
  // Busy and SettingsRefused leave the device out, and only SettingsRefused quotes the rate. None
  // and the out-of-range 99 get the same wording as Other, so an unexpected reason still yields a
  // full sentence.
  const Case cases[] = {
      {PortFailure::Busy, "/dev/ttyUSB0", "Ошибка подключения. COM-порт занят другим приложнением!"},
      {PortFailure::NotFound, "/dev/ttyUSB0", "Ошибка подключения. COM-порт не найден: /dev/ttyUSB0"},
      {PortFailure::NotFound, "COM5", "Ошибка подключения. COM-порт не найден: COM5"},
      {PortFailure::PermissionDenied, "/dev/ttyACM0",
       "Ошибка подключения. Нет доступа к /dev/ttyACM0. Пользователь должен входить в группу dialout."},
      {PortFailure::NotSerial, "/tmp/a file", "Ошибка подключения. /tmp/a file не является COM-портом"},
      {PortFailure::SettingsRefused, "/dev/ttyUSB0",
       "Ошибка подключения. COM-порт не принял скорость 57600 бод"},
      {PortFailure::IoError, "/dev/ttyACM0", "Ошибка подключения. Ошибка ввода-вывода: /dev/ttyACM0"},
      {PortFailure::Other, "/dev/ttyACM0", "Ошибка подключения. Не удалось открыть /dev/ttyACM0"},
      {PortFailure::None, "COM3", "Ошибка подключения. Не удалось открыть COM3"},
      {static_cast<PortFailure>(99), "x", "Ошибка подключения. Не удалось открыть x"},
  };
  for (const Case& c : cases) {
    // The system's words stay out of the box: standard error has them.
    EXPECT_EQ(job::OpenFailureText(c.reason, c.device, 57600, "Input/output error",
                                      job::OpenFailureWords::Window),
              c.message)
        << static_cast<int>(c.reason);
  }
}

TEST(OpenFailureText, TheStandardErrorLineNamesPortDeviceBaudReasonAndTheSystemsWords) {
  struct Case {
    const char* shownAs;
    job::JobPort failed;
    const char* line;
  };
  // Builds a failed opening with every field the line draws on, so each row below differs only in
  // its arguments.
  const auto failed = [](PortFailure reason, const char* device, int32_t baud, int32_t code,
                         const char* text) {
    job::JobPort port;
    port.outcome = job::PortOpening::PortFailed;
    port.device = device;
    port.failure = reason;
    port.failedBaud = baud;
    port.systemCode = code;
    port.systemText = text;
    return port;
  };
  // The device appears in brackets only when it adds something: COM3 on /dev/ttyUSB0 shows both,
  // while COM5 with device "COM5" or an empty one shows COM5 alone. With code 0 and no system text
  // the line ends at the reason, without a dangling colon or an empty bracket.
  const Case cases[] = {
      {"COM3", failed(PortFailure::PermissionDenied, "/dev/ttyUSB0", 19200, 13, "Permission denied"),
       "COM3 (/dev/ttyUSB0) not opened at 19200 baud: permission denied: Permission denied (system code 13)"},
      {"COM5", failed(PortFailure::NotFound, "COM5", 9600, 0, ""), "COM5 not opened at 9600 baud: not found"},
      {"COM5", failed(PortFailure::NotFound, "", 9600, 0, ""), "COM5 not opened at 9600 baud: not found"},
      {"COM1", failed(PortFailure::Busy, "COM1", 115200, 32, "Sharing violation"),
       "COM1 not opened at 115200 baud: busy: Sharing violation (system code 32)"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(job::OpenFailureLogLine(c.shownAs, c.failed), c.line);
  }
}

}  // namespace
