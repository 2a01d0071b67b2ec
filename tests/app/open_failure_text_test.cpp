// The message for each reason a port does not open, and the line for
// standard error with the system's own words.

#include "app/OpenFailureText.h"

#include <gtest/gtest.h>

namespace {

// Message gets the COM number 3 in all rows, and the whole text must match. An empty device and a
// null one both fall back to the name made from that number, so the NotFound row with "" ends in
// COM3.
TEST(OpenFailureText, EveryReasonHasItsOwnMessageWithTheDeviceOrTheBaudRate) {
  struct Case {
    PortFailure reason;
    const char* device;
    const char* message;
  };
  // The cast value 99 must read like Other, so a reason without wording of its own still gives a
  // full sentence with the device in it.
  const Case cases[] = {
      {PortFailure::Busy, "/dev/ttyUSB0", "Ошибка подключения. COM-порт занят другим приложнением!"},
      {PortFailure::NotFound, "/dev/ttyUSB0", "Ошибка подключения. COM-порт не найден: /dev/ttyUSB0"},
      {PortFailure::NotFound, "COM5", "Ошибка подключения. COM-порт не найден: COM5"},
      {PortFailure::NotFound, "", "Ошибка подключения. COM-порт не найден: COM3"},
      {PortFailure::PermissionDenied, "/dev/ttyACM0",
       "Ошибка подключения. Нет доступа к /dev/ttyACM0. Пользователь должен входить в группу dialout."},
      {PortFailure::NotSerial, "/tmp/a file", "Ошибка подключения. /tmp/a file не является COM-портом"},
      {PortFailure::SettingsRefused, "/dev/ttyUSB0",
       "Ошибка подключения. COM-порт не принял скорость 57600 бод"},
      {PortFailure::IoError, "/dev/ttyACM0", "Ошибка подключения. Ошибка ввода-вывода: /dev/ttyACM0"},
      {PortFailure::Other, "/dev/ttyACM0", "Ошибка подключения. Не удалось открыть /dev/ttyACM0"},
      {PortFailure::None, nullptr, "Ошибка подключения. Не удалось открыть COM3"},
      {static_cast<PortFailure>(99), "x", "Ошибка подключения. Не удалось открыть x"},
  };
  for (const Case& c : cases) {
    // The baud rate 57600 is the same in each row but may appear in the SettingsRefused text
    // alone, which names no device.
    const OpenFailure failure{c.reason, c.device, 57600, 0, ""};
    EXPECT_EQ(open_failure_text::Message(3, failure), c.message) << static_cast<int>(c.reason);
  }
}

TEST(OpenFailureText, TheStandardErrorLineNamesPortDeviceBaudReasonAndTheSystemsWords) {
  // The device differs from the name COM3, so it follows in brackets. The nonzero code 13 brings
  // the tail with the system's words.
  EXPECT_EQ(open_failure_text::LogLine(
                3, {PortFailure::PermissionDenied, "/dev/ttyUSB0", 19200, 13, "Permission denied"}),
            "tivlan: COM3 (/dev/ttyUSB0) not opened at 19200 baud: permission denied: Permission denied "
            "(system code 13)");
  // Here the device is the COM name itself, so it is not repeated, and code 0 with empty words
  // leaves no tail.
  EXPECT_EQ(open_failure_text::LogLine(5, {PortFailure::NotFound, "COM5", 9600, 0, ""}),
            "tivlan: COM5 not opened at 9600 baud: not found");
  // The two optional parts do not depend on each other: no brackets for COM1, yet code 32 still
  // adds its tail.
  EXPECT_EQ(open_failure_text::LogLine(1, {PortFailure::Busy, "COM1", 115200, 32, "Sharing violation"}),
            "tivlan: COM1 not opened at 115200 baud: busy: Sharing violation (system code 32)");
}

}  // namespace
