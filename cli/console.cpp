#include "cli/console.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "cli/terminal.h"
#include "i18n/catalogue.h"
#include "i18n/format.h"

namespace cli::console {
namespace {

struct Progress {
  bool quiet = false;  // -q: never shown
  bool shown = false;  // a progress line is on the terminal now
  bool active = false;
  std::string label;
  int done = 0;
  int total = 0;
};
Progress g_progress;

// The first failure to write standard output: 0 while nothing was lost.
int g_outputError = 0;
// Everything meant for standard output, so that it can go to standard error when standard output fails.
std::string g_outputCopy;

void WriteOut(std::string_view text, bool newline) {
  g_outputCopy += text;
  if (newline) {
    g_outputCopy += '\n';
  }
  errno = 0;
  bool whole = std::fwrite(text.data(), 1, text.size(), stdout) == text.size();
  if (newline) {
    whole = std::fputc('\n', stdout) != EOF && whole;
  }
  whole = std::fflush(stdout) == 0 && whole;
  if (!whole && g_outputError == 0) {
    g_outputError = errno != 0 ? errno : EIO;
  }
}

void Clear() {
  if (g_progress.shown) {
    std::fputs("\r\033[K", stderr);
    g_progress.shown = false;
  }
}

void Draw() {
  if (!g_progress.active) {
    return;
  }
  const std::string shown = i18n::Format(i18n::Tr("{1} {2} из {3}"), {g_progress.label, std::to_string(g_progress.done),
                                                                    std::to_string(g_progress.total)});
  std::fprintf(stderr, "\r\033[K%s", shown.c_str());
  std::fflush(stderr);
  g_progress.shown = true;
}

}  // namespace

void StartProgress(std::string label, int total) {
  g_progress.active = !g_progress.quiet && StandardErrorIsTerminal();
  g_progress.label = std::move(label);
  g_progress.done = 0;
  g_progress.total = total;
  Draw();
}

void Step() {
  ++g_progress.done;
  Draw();
}

void AddToTotal(int more) {
  g_progress.total += more;
  Draw();
}

void EndProgress() {
  Clear();
  g_progress.active = false;
  std::fflush(stderr);
}

void Quiet() {
  g_progress.quiet = true;
}

void ErrorLine(std::string_view line) {
  Clear();
  std::fwrite(line.data(), 1, line.size(), stderr);
  std::fputc('\n', stderr);
  std::fflush(stderr);
  Draw();
}

// Standard output may be the same terminal: the progress line steps aside for it too.
void OutputLine(std::string_view line) {
  Clear();
  WriteOut(line, true);
  Draw();
}

void Output(std::string_view text) {
  Clear();
  WriteOut(text, false);
  Draw();
}

bool OutputLost(std::string& why) {
  if (g_outputError == 0) {
    return false;
  }
  why = std::strerror(g_outputError);
  return true;
}

void RepeatOutputOnError() {
  Clear();
  std::fwrite(g_outputCopy.data(), 1, g_outputCopy.size(), stderr);
  std::fflush(stderr);
  Draw();
}

}  // namespace cli::console
