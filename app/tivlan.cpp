// The program: one window that programs the receipt header of a fiscal printer.

#include <string>

#include "app/CommandLine.h"
#include "app/ProgramText.h"
#include "app/Startup.h"
#include "i18n/catalogue.h"
#include "platform/user_language.h"

int main(int argc, char** argv) {
  i18n::SetLanguage(user_language::IsUkrainian() ? i18n::Language::Ukrainian : i18n::Language::Russian);
  const command_line::Parsed parsed = command_line::Parse(argc, argv);
  switch (parsed.action) {
    case command_line::Action::PrintHelp:
      program_text::Show(command_line::HelpText(), program_text::Stream::Output);
      return command_line::kExitOk;
    case command_line::Action::PrintVersion:
      program_text::Show(command_line::VersionText(), program_text::Stream::Output);
      return command_line::kExitOk;
    case command_line::Action::Refuse:
      program_text::Show("tivlan: " + parsed.error + "\n", program_text::Stream::Error);
      return command_line::kExitUsage;
    case command_line::Action::RunWindow:
      break;
  }
  // Without a display the platform's windowing would abort the program: say so and how to get one.
  std::string why;
  if (!TApplication::DisplayAvailable(why)) {
    program_text::Show(command_line::NoDisplayText(why), program_text::Stream::Error);
    return command_line::kExitNoDisplay;
  }
  TApplication application(argc, argv);
  return RunApplication(application, CreateMainWindow);
}
