// The user's language: the first of the four variables that is set decides,
// Ukrainian when it starts with "uk", anything else Russian; on Windows the
// UI language's primary language.

#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/user_language.h"

namespace {

struct Variables {
  const char* language;
  const char* lcAll;
  const char* lcMessages;
  const char* lang;
  bool ukrainian;
};

// nullptr: not set; "": set but empty, which counts as not set.
constexpr Variables kCases[] = {
    {nullptr, nullptr, nullptr, nullptr, false},
    {nullptr, nullptr, nullptr, "uk_UA.UTF-8", true},
    {nullptr, nullptr, nullptr, "ru_RU.UTF-8", false},
    {nullptr, nullptr, nullptr, "C", false},
    {nullptr, nullptr, nullptr, "C.UTF-8", false},
    {nullptr, nullptr, "uk_UA.UTF-8", "ru_RU.UTF-8", true},
    {nullptr, nullptr, "ru_RU.UTF-8", "uk_UA.UTF-8", false},
    {nullptr, "uk_UA.UTF-8", "ru_RU.UTF-8", "ru_RU.UTF-8", true},
    {nullptr, "C", "uk_UA.UTF-8", "uk_UA.UTF-8", false},
    {"uk", "C", "C", "C", true},
    {"uk:ru", nullptr, nullptr, nullptr, true},
    {"ru:uk", "uk_UA.UTF-8", nullptr, nullptr, false},
    {"en_US", nullptr, nullptr, "uk_UA.UTF-8", false},
    {"", "", "", "uk_UA", true},
    {"", "", "", "", false},
    {"", "uk_UA.UTF-8", "", "", true},
    {nullptr, nullptr, nullptr, "UK", false},  // the codes are lower case
};

// Sets or unsets one variable for the case, and puts it back after it.
class Variable {
 public:
  Variable(const char* name, const char* value) : name_(name) {
    if (const char* was = std::getenv(name)) {
      was_ = was;
      had_ = true;
    }
    Set(value);
  }
  ~Variable() { Set(had_ ? was_.c_str() : nullptr); }
  Variable(const Variable&) = delete;
  Variable& operator=(const Variable&) = delete;

 private:
  void Set(const char* value) const {
    if (value != nullptr) {
      setenv(name_, value, 1);
    } else {
      unsetenv(name_);
    }
  }
  const char* name_;
  std::string was_;
  bool had_ = false;
};

}  // namespace

TEST(UserLanguage, TheFirstVariableSetDecides) {
  for (const Variables& c : kCases) {
    const std::string trace = std::string("LANGUAGE=") + (c.language ? c.language : "(unset)") +
                              " LC_ALL=" + (c.lcAll ? c.lcAll : "(unset)") +
                              " LC_MESSAGES=" + (c.lcMessages ? c.lcMessages : "(unset)") +
                              " LANG=" + (c.lang ? c.lang : "(unset)");
    EXPECT_EQ(user_language::UkrainianByVariables(c.language, c.lcAll, c.lcMessages, c.lang), c.ukrainian)
        << trace;
    // The same through the program's own environment, as the programs read it.
    const Variable language("LANGUAGE", c.language);
    const Variable lcAll("LC_ALL", c.lcAll);
    const Variable lcMessages("LC_MESSAGES", c.lcMessages);
    const Variable lang("LANG", c.lang);
    EXPECT_EQ(user_language::IsUkrainian(), c.ukrainian) << trace;
  }
}

TEST(UserLanguage, OnWindowsTheUiLanguagesPrimaryLanguageDecides) {
  struct Case {
    uint16_t id;
    bool ukrainian;
  };
  const Case cases[] = {{0x0422, true},  {0x0022, true},  {0x0419, false}, {0x0409, false},
                        {0x0423, false}, {0x0000, false}, {0x0822, true}};
  for (const Case& c : cases) {
    EXPECT_EQ(user_language::UkrainianByLanguageId(c.id), c.ukrainian) << std::hex << c.id;
  }
}
