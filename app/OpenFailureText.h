#pragma once
// What the operator is told when a port does not open, by the reason the link
// reports: one row per reason, the device and the baud rate filled in. And the
// one line for standard error, with the system's own words for the failure.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "link/link.h"

namespace open_failure_text {

struct Row {
  PortFailure reason;
  std::string_view message;  // UTF-8; "{device}" and "{baud}" are filled in
  std::string_view name;     // the reason in the standard error line
};

// Windows reports a port held by another program as access denied: its
// platform maps that to Busy, so PermissionDenied is the Linux case (the
// user is not in the group that may open serial devices).
inline constexpr std::array<Row, 8> kRows = {{
    // The misspelling is part of the text operators know.
    {PortFailure::Busy, "Ошибка подключения. COM-порт занят другим приложнением!", "busy"},
    {PortFailure::NotFound, "Ошибка подключения. COM-порт не найден: {device}", "not found"},
    {PortFailure::PermissionDenied,
     "Ошибка подключения. Нет доступа к {device}. Пользователь должен входить в группу dialout.",
     "permission denied"},
    {PortFailure::NotSerial, "Ошибка подключения. {device} не является COM-портом", "not a serial port"},
    {PortFailure::SettingsRefused, "Ошибка подключения. COM-порт не принял скорость {baud} бод",
     "baud rate refused"},
    {PortFailure::IoError, "Ошибка подключения. Ошибка ввода-вывода: {device}", "input/output error"},
    {PortFailure::Other, "Ошибка подключения. Не удалось открыть {device}", "failed"},
    // OpenPort failed but gave no reason: said as a failure without one.
    {PortFailure::None, "Ошибка подключения. Не удалось открыть {device}", "failed"},
}};

// The message box's text for the failure of COMn (comNumber); the device is
// named as the link names it, else as COMn.
std::string Message(int32_t comNumber, const OpenFailure& failure);

// "tivlan: COM3 (/dev/ttyUSB0) not opened at 19200 baud: permission denied: Permission denied (system code
// 13)"
std::string LogLine(int32_t comNumber, const OpenFailure& failure);

}  // namespace open_failure_text
