// COM names as every part of the program reads and writes them: the window's
// items, the link's "\\.\COMn", what a user types after -p, the system's own list.
#include <gtest/gtest.h>

#include <string>

#include "text/com_name.h"

namespace {

TEST(ComName, EachWayOfWritingAComHasItsNumberAndAnythingElseNone) {
  struct Case {
    const char* name;
    int number;  // 0: not a COM name
  };
  const Case cases[] = {
      {"COM1", 1},    {"\\\\.\\COM8", 8}, {"com3", 3},         {"Com12", 12},  {"\\\\.\\com255", 255},
      {"COM256", 0},  {"COM0", 0},        {"COM01", 0},        {"COM", 0},     {"COM-1", 0},
      {"COM+1", 0},   {"COMx", 0},        {"COM1 ", 0},        {"COM1000", 0}, {"LPT1", 0},
      {"\\\\.\\", 0}, {"\\\\?\\COM1", 0}, {"/dev/ttyUSB0", 0}, {"", 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(com_name::NumberOf(c.name), c.number) << c.name;
    EXPECT_EQ(com_name::NumberOf(std::string_view(c.name)), c.number) << c.name;
  }
  EXPECT_EQ(com_name::NumberOf(static_cast<const char*>(nullptr)), 0);
  EXPECT_EQ(com_name::NumberOf(std::string_view("COM1\0", 5)), 0) << "a NUL inside is no COM name";
}

TEST(ComName, EveryNameWrittenReadsBackAsItsNumber) {
  EXPECT_STREQ(com_name::Format(3).text, "COM3");
  EXPECT_STREQ(com_name::Format(255, com_name::Form::kDevice).text, "\\\\.\\COM255");
  EXPECT_EQ(com_name::Name(12), "COM12");
  EXPECT_EQ(com_name::Name(1, com_name::Form::kDevice), "\\\\.\\COM1");
  for (int n = 1; n <= com_name::kLargestNumber; ++n) {
    EXPECT_EQ(com_name::NumberOf(com_name::Format(n).text), n);
    EXPECT_EQ(com_name::NumberOf(com_name::Format(n, com_name::Form::kDevice).text), n);
  }
  // Beyond the numbers a COM can have the name is still written whole, and read as none.
  EXPECT_STREQ(com_name::Format(-2147483647 - 1, com_name::Form::kDevice).text, "\\\\.\\COM-2147483648");
  EXPECT_EQ(com_name::NumberOf(com_name::Format(0).text), 0);
}

}  // namespace
