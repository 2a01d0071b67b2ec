// The port list's tooltips: where each COM leads, for every kind of target.

#include "app/PortHints.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

port_map::Target Target(const char* device, bool present, bool accessible) {
  port_map::Target target{};
  std::strncpy(target.device, device, sizeof target.device - 1);
  target.leads = *device != '\0';
  target.present = present;
  target.accessible = accessible;
  return target;
}

TEST(PortHints, EachKindOfTargetHasItsTooltip) {
  struct Case {
    int com;
    port_map::Target target;
    const char* hint;
  };
  const Case cases[] = {
      {1, Target("/dev/ttyUSB0", true, true), "COM1 → /dev/ttyUSB0"},
      {2, Target("/dev/ttyACM1", true, false), "COM2 → /dev/ttyACM1 (нет доступа)"},
      {3, Target("/dev/serial/by-id/usb-X", false, false), "COM3 → /dev/serial/by-id/usb-X (устройства нет)"},
      {8, Target("", false, false), "COM8 не ведёт ни к какому устройству"},
      {4, Target("\\\\.\\COM4", true, true), "COM4 → \\\\.\\COM4"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(port_hints::Hint(c.com, c.target), c.hint);
  }
}

}  // namespace
