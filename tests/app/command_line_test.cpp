// The program's command line: what it takes, and the texts it prints without
// a window — in Russian, and in the package's build naming only what the
// package's user has.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/CommandLine.h"

namespace {

using command_line::Action;
using command_line::Build;

// Puts the program name in as argv[0], so a case lists only what the user typed; an empty list
// becomes a count of 1. No null pointer follows the last word, so Parse has to go by the count.
command_line::Parsed ParseWords(std::vector<const char*> words) {
  words.insert(words.begin(), "tivlan");
  return command_line::Parse(static_cast<int>(words.size()), words.data());
}

TEST(CommandLine, TakesHelpAndVersionInBothFormsAndRefusesEverythingElse) {
  struct Case {
    std::vector<const char*> words;
    Action action;
    const char* named;  // Refuse: the argument the error names
  };
  // Two pairs fix the precedence: for -V --help the first word wins, while --help -x is refused
  // although a valid option came first. Case matters too, as -V is taken and -v is not.
  const Case cases[] = {
      {{}, Action::RunWindow, ""},          {{"--help"}, Action::PrintHelp, ""},
      {{"-h"}, Action::PrintHelp, ""},      {{"--version"}, Action::PrintVersion, ""},
      {{"-V"}, Action::PrintVersion, ""},   {{"-V", "--help"}, Action::PrintVersion, ""},
      {{"-v"}, Action::Refuse, "«-v»"},     {{"--bogus"}, Action::Refuse, "«--bogus»"},
      {{"COM1"}, Action::Refuse, "«COM1»"}, {{"--help", "-x"}, Action::Refuse, "«-x»"},
  };
  for (const Case& c : cases) {
    const command_line::Parsed parsed = ParseWords(c.words);
    EXPECT_EQ(parsed.action, c.action) << c.named;
    if (c.action == Action::Refuse) {
      EXPECT_NE(parsed.error.find(c.named), std::string::npos) << parsed.error;
      EXPECT_NE(parsed.error.find("tivlan --help"), std::string::npos) << parsed.error;
      // The refusal carries no newline, not even a final one, unlike the no-display text below.
      EXPECT_EQ(parsed.error.find('\n'), std::string::npos) << parsed.error;
    }
  }
}

TEST(CommandLine, TheVersionNamesTheLicence) {
  // Compared whole, so a change to the version, the year or the final newline must be made here as
  // well.
  EXPECT_EQ(command_line::VersionText(),
            "tivlan 5.00\nCopyright (c) 2026 The Tivlan developers\nLicense: MIT\n");
}

TEST(CommandLine, OnlyTheSourceTreesBuildPointsAtScriptsRunSh) {
  for (const Build build : {Build::Package, Build::SourceTree}) {
    const bool tree = build == Build::SourceTree;
    const std::string help = command_line::HelpText(build);
    const std::string missing = command_line::NoDisplayText("DISPLAY не задан", build);
    for (const std::string& text : {help, missing}) {
      EXPECT_NE(text.find("ssh -X"), std::string::npos) << text;
      EXPECT_NE(text.find("графическом сеансе"), std::string::npos) << text;
      EXPECT_EQ(text.find("scripts/run.sh") != std::string::npos, tree) << text;
    }
    EXPECT_TRUE(help.starts_with("Вызов: tivlan [--help | --version]\n")) << help;
    EXPECT_NE(help.find("-V, --version"), std::string::npos) << help;
    EXPECT_TRUE(missing.starts_with("tivlan: Окну нужен дисплей (DISPLAY не задан): запустите программу"))
        << missing;
    // One line, one whole sentence that ends in a full stop and names the program without a window.
    EXPECT_EQ(missing.find('\n'), missing.size() - 1) << missing;
    EXPECT_TRUE(missing.ends_with(" либо работайте без окна через tivlan-cli.\n")) << missing;
    EXPECT_EQ(missing.find(". "), std::string::npos) << missing;
  }
}

TEST(CommandLine, TheWindowsHelpSpeaksOfNoDisplayAndNoLinuxVariables) {
  const std::string help = command_line::HelpText(Build::Windows);
  EXPECT_TRUE(help.starts_with("Вызов: tivlan [--help | --version]\n")) << help;
  EXPECT_NE(help.find("-V, --version"), std::string::npos) << help;
  // The search is for substrings, so the bare stem also catches inflected forms such as «дисплея».
  for (const char* linuxOnly : {"ssh -X", "дисплей", "TIVLAN_COM", "scripts/run.sh"}) {
    EXPECT_EQ(help.find(linuxOnly), std::string::npos) << linuxOnly << " in " << help;
  }
}

}  // namespace
