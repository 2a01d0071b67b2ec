#pragma once
// The baud rates a serial line runs at, as numbers and as the termios codes
// that carry them.

#include <termios.h>

#include <array>

namespace sim {

struct LineSpeed {
  speed_t code;
  long baud;
};

inline constexpr std::array<LineSpeed, 19> kLineSpeeds{{
    {B300, 300},         {B600, 600},         {B1200, 1200},       {B2400, 2400},       {B4800, 4800},
    {B9600, 9600},       {B19200, 19200},     {B38400, 38400},     {B57600, 57600},     {B115200, 115200},
    {B230400, 230400},   {B460800, 460800},   {B500000, 500000},   {B576000, 576000},   {B921600, 921600},
    {B1000000, 1000000}, {B1152000, 1152000}, {B1500000, 1500000}, {B2000000, 2000000},
}};

inline constexpr long kMaxBaud = 2000000;

constexpr bool IsLineSpeed(long baud) {
  for (const LineSpeed& speed : kLineSpeeds) {
    if (speed.baud == baud) {
      return true;
    }
  }
  return false;
}

// The baud rate of a termios speed code; 0 when it is none of the table's.
constexpr long BaudOf(speed_t code) {
  for (const LineSpeed& speed : kLineSpeeds) {
    if (speed.code == code) {
      return speed.baud;
    }
  }
  return 0;
}

}  // namespace sim
