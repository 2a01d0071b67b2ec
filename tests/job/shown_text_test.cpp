// The printer's texts as a person is shown them.

#include "job/shown_text.h"

#include <gtest/gtest.h>

#include <string_view>

// The printer's texts as both front ends show them: every control byte as
// \xNN (it would act on a terminal, or vanish in a box), the rest as it is.
TEST(Shown, ControlBytesAreShownAsHexAndTheRestAsItIs) {
  struct Case {
    std::string_view utf8;
    std::string_view shown;
  };
  const Case cases[] = {
      {"", ""},
      {"Магазин № 1", "Магазин № 1"},
      {std::string_view("a\0b", 3), "a\\x00b"},
      {"\x1B[31mred", "\\x1B[31mred"},
      {"\x09\x0A\x0D\x1F\x7F", "\\x09\\x0A\\x0D\\x1F\\x7F"},
      {"~ \x20", "~  "},  // the first byte past the control ones, and the last before 0x7F, as they are
  };
  for (const Case& c : cases) {
    EXPECT_EQ(job::Shown(c.utf8), c.shown) << c.shown;
  }
}
