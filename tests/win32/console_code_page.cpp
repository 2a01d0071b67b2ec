// console_code_page_check TIVLAN_CLI_EXE REPORT: the console keeps its own
// code page across tivlan-cli.exe, which shows its UTF-8 messages by switching
// the console to UTF-8 while it runs. Each run starts with the console at 866
// (the Russian OEM code page of cmd.exe) and must end with it there again, on
// every way the program ends. One line per run goes to REPORT; the exit code
// is the number of runs that left another code page behind (100: no console).

#include <windows.h>

#include <cstdio>
#include <string>

namespace {

constexpr UINT kCmdCodePage = 866;

struct Run {
  const char* arguments;
  DWORD exitCode;
};
constexpr Run kRuns[] = {
    {"--version", 0},
    {"--help", 0},
    {"--bogus", 64},                                       // refused before anything is opened
    {"write -p COM1 -b 9600 Z:\\no-such-header.txt", 65},  // a header file that is not there
};

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    return 100;
  }
  std::FILE* report = std::fopen(argv[2], "w");
  if (report == nullptr || ::GetConsoleOutputCP() == 0) {
    return 100;
  }
  int failures = 0;
  for (const Run& run : kRuns) {
    ::SetConsoleOutputCP(kCmdCodePage);
    std::string command = std::string("\"") + argv[1] + "\" " + run.arguments;
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    DWORD code = 1000;
    if (::CreateProcessA(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                         &process)) {
      ::WaitForSingleObject(process.hProcess, INFINITE);
      ::GetExitCodeProcess(process.hProcess, &code);
      ::CloseHandle(process.hThread);
      ::CloseHandle(process.hProcess);
    }
    const UINT after = ::GetConsoleOutputCP();
    const bool ok = after == kCmdCodePage && code == run.exitCode;
    failures += ok ? 0 : 1;
    std::fprintf(report, "%s: tivlan-cli %s: exit %lu (expected %lu), code page after it %u (expected %u)\n",
                 ok ? "ok" : "FAILED", run.arguments, static_cast<unsigned long>(code),
                 static_cast<unsigned long>(run.exitCode), after, kCmdCodePage);
  }
  std::fclose(report);
  return failures;
}
