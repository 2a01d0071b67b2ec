// The program: one window that programs the receipt header of a fiscal printer.

#include <cstdio>
#include <string>

#include "app/CommandLine.h"
#include "app/Startup.h"
#include "i18n/catalogue.h"
#include "platform/user_language.h"

int main(int argc, char** argv) {
  i18n::SetLanguage(user_language::IsUkrainian() ? i18n::Language::Ukrainian : i18n::Language::Russian);
  const command_line::Parsed parsed = command_line::Parse(argc, argv);
  switch (parsed.action) {
    case command_line::Action::PrintHelp:
      std::fputs(command_line::HelpText().c_str(), stdout);
      return command_line::kExitOk;
    case command_line::Action::PrintVersion:
      std::fputs(command_line::VersionText().c_str(), stdout);
      return command_line::kExitOk;
    case command_line::Action::Refuse:
      std::fprintf(stderr, "tivlan: %s\n", parsed.error.c_str());
      return command_line::kExitUsage;
    case command_line::Action::RunWindow:
      break;
  }
  // Without a display the platform's windowing would abort the program: say so and how to get one.
  std::string why;
  if (!TApplication::DisplayAvailable(why)) {
    std::fputs(command_line::NoDisplayText(why).c_str(), stderr);
    return command_line::kExitNoDisplay;
  }
  TApplication application(argc, argv);
  return RunApplication(application, CreateMainWindow);
}
