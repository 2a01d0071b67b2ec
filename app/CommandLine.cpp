/*
 * Turns the command line into a single decision and builds the texts that are printed without a
 * window. Parse prints nothing itself: it returns an action, and with Refuse the finished error
 * line. The help and no-display texts depend on the Build passed in, so a caller can ask for the
 * wording of another kind of build than its own.
 */
#include "app/CommandLine.h"

#include <string_view>

#include "i18n/catalogue.h"
#include "i18n/format.h"
#include "tivlan_version.h"

namespace command_line {
namespace {

struct OptionEntry {
  std::string_view shortName;
  std::string_view longName;
  Action action;
};
// Both spellings are compared whole, so a joined form such as "-hV" matches no row and is refused.
constexpr OptionEntry kOptions[] = {
    {"-h", "--help", Action::PrintHelp},
    {"-V", "--version", Action::PrintVersion},
};

// Where a display comes from, as the no-display line says it; and what works without one.
constexpr std::string_view kWhereDisplays = i18n::Mark("в графическом сеансе рабочего стола или по ssh -X");
// Starts with a space, as kWithoutWindow does, because NoDisplayText appends the pieces with
// nothing between them.
constexpr std::string_view kSourceTreeDisplay =
    i18n::Mark(" (из папки исходников — scripts/run.sh, он запускает свой)");
constexpr std::string_view kWithoutWindow = i18n::Mark(" либо работайте без окна через tivlan-cli.");

}  // namespace

// Looks at every argument even after an action is chosen, so "--help foo" is refused, while "-V
// -h" gives PrintVersion.
Parsed Parse(int argc, const char* const* argv) {
  Parsed parsed;
  for (int k = 1; k < argc; ++k) {
    // A null entry becomes an empty argument, which matches no option and is refused as a
    // superfluous one.
    const std::string_view arg = argv[k] != nullptr ? argv[k] : "";
    Action action = Action::Refuse;
    for (const OptionEntry& option : kOptions) {
      if (arg == option.shortName || arg == option.longName) {
        action = option.action;
      }
    }
    if (action == Action::Refuse) {
      parsed.action = Action::Refuse;
      parsed.error = i18n::Format(
          arg.starts_with('-')
              ? i18n::Tr("неизвестный параметр «{1}»: окно не принимает аргументов (подробно: tivlan --help)")
              : i18n::Tr("лишний аргумент «{1}»: окно не принимает аргументов (подробно: tivlan --help)"),
          {arg});
      return parsed;
    }
    if (parsed.action == Action::RunWindow) {
      parsed.action = action;  // the first of --help and --version wins
    }
  }
  return parsed;
}

Build ThisBuild() {
  if (tivlan_version::kForWindows) {
    return Build::Windows;
  }
  return tivlan_version::kFromSourceTree ? Build::SourceTree : Build::Package;
}

std::string HelpText(Build build) {
  std::string text(
      i18n::Tr("Вызов: tivlan [--help | --version]\n"
               "Программирование заголовка чека фискального принтера через COM-порт:\n"
               "одно окно с восемью строками, выбором COM-порта и скорости.\n"
               "\n"
               "  -h, --help      эта справка\n"
               "  -V, --version   версия и лицензия\n"
               "\n"));
  // Returns early, so this help leaves out the display, the TIVLAN_COM variables and exit code 1.
  if (build == Build::Windows) {
    // A Windows desktop is always there, and COM1 … COM8 are the system's own ports.
    return text + std::string(i18n::Tr("Код завершения: 0 — окно закрыто (или показана справка или версия),\n"
                                       "2 — непонятная командная строка.\n"));
  }
  // The sentence breaks off here and both continuations below finish it, so the three pieces must
  // be changed and translated together.
  text += i18n::Tr("Окну нужен дисплей: запустите программу в графическом сеансе рабочего\n");
  text += build == Build::SourceTree ? i18n::Tr("стола или по ssh -X; из папки исходников — scripts/run.sh, он\n"
                                                "запускает свой.\n")
                                     : i18n::Tr("стола или по ssh -X.\n");
  text += i18n::Tr(
      "В Linux переменные TIVLAN_COM1 … TIVLAN_COM8 задают устройство, которое\n"
      "открывают COM1 … COM8.\n"
      "\n"
      "Коды завершения: 0 — окно закрыто (или показана справка или версия),\n"
      "1 — нет дисплея, 2 — непонятная командная строка.\n");
  return text;
}

std::string VersionText() {
  return "tivlan " + std::string(tivlan_version::kText) + "\n" + tivlan_version::kCopyrightLine + "\n" +
         tivlan_version::kLicenseLine + "\n";
}

// The place is put together first and goes in as {2}, the reason as {1}. The sentence gets its
// full stop from kWithoutWindow, which therefore has to stay last.
std::string NoDisplayText(const std::string& why, Build build) {
  // One whole sentence: what is missing, why, and what to do instead.
  std::string where(i18n::Tr(kWhereDisplays));
  if (build == Build::SourceTree) {
    where += i18n::Tr(kSourceTreeDisplay);
  }
  where += i18n::Tr(kWithoutWindow);
  return "tivlan: " + i18n::Format(i18n::Tr("Окну нужен дисплей ({1}): запустите программу {2}"), {why, where}) +
         "\n";
}

}  // namespace command_line
