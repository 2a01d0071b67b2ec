// parent_console_check TIVLAN_EXE REPORT: tivlan.exe, a window program, is
// started as cmd.exe starts one: with no standard handles of its own. What
// --help, --version and a refused command line print must reach the console
// of the program that started it, Cyrillic intact. The check reads that
// console's screen back after each run. One line per run goes to REPORT; the
// exit code is the number of runs that failed (100: no console).

#include <windows.h>

#include <cstdio>
#include <string>

namespace {

struct Run {
  const char* arguments;
  DWORD exitCode;
  const wchar_t* shown;  // a line the console must show afterwards
};
const Run kRuns[] = {
    {"--help", 0, L"Вызов: tivlan [--help | --version]"},
    {"--version", 0, L"License: MIT"},
    {"--bogus", 2, L"tivlan: неизвестный параметр «--bogus»"},
};

std::wstring Screen(HANDLE console) {
  CONSOLE_SCREEN_BUFFER_INFO info{};
  if (::GetConsoleScreenBufferInfo(console, &info) == FALSE) {
    return {};
  }
  const auto cells = static_cast<DWORD>(info.dwSize.X) * static_cast<DWORD>(info.dwSize.Y);
  std::wstring text(cells, L' ');
  DWORD read = 0;
  (void)::ReadConsoleOutputCharacterW(console, text.data(), cells, COORD{0, 0}, &read);
  text.resize(read);
  return text;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    return 100;
  }
  std::FILE* report = std::fopen(argv[2], "w");
  const HANDLE console = ::CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                       nullptr, OPEN_EXISTING, 0, nullptr);
  if (report == nullptr || console == INVALID_HANDLE_VALUE || ::GetConsoleOutputCP() == 0) {
    return 100;
  }
  int failures = 0;
  for (const Run& run : kRuns) {
    // A clean screen, so that only this run's text can be found on it.
    CONSOLE_SCREEN_BUFFER_INFO info{};
    DWORD written = 0;
    ::GetConsoleScreenBufferInfo(console, &info);
    ::FillConsoleOutputCharacterW(console, L' ', static_cast<DWORD>(info.dwSize.X) * static_cast<DWORD>(info.dwSize.Y),
                                  COORD{0, 0}, &written);
    ::SetConsoleCursorPosition(console, COORD{0, 0});

    std::string command = std::string("\"") + argv[1] + "\" " + run.arguments;
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;  // and every one of them none
    PROCESS_INFORMATION process{};
    DWORD code = 1000;
    if (::CreateProcessA(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                         &process)) {
      ::WaitForSingleObject(process.hProcess, INFINITE);
      ::GetExitCodeProcess(process.hProcess, &code);
      ::CloseHandle(process.hThread);
      ::CloseHandle(process.hProcess);
    }
    const bool shown = Screen(console).find(run.shown) != std::wstring::npos;
    const bool ok = shown && code == run.exitCode;
    failures += ok ? 0 : 1;
    std::fprintf(report, "%s: tivlan %s: exit %lu (expected %lu), %s on the starting program's console\n",
                 ok ? "ok" : "FAILED", run.arguments, static_cast<unsigned long>(code),
                 static_cast<unsigned long>(run.exitCode), shown ? "its text shown" : "its text NOT shown");
  }
  std::fclose(report);
  return failures;
}
