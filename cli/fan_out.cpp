#include "cli/fan_out.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include "cli/console.h"
#include "cli/exit_codes.h"
#include "cli/interrupt.h"
#include "cli/process.h"
#include "text/utf8.h"

namespace cli {
namespace {

constexpr int kSignalBase = 128;  // an interrupted port's code is 128 plus the signal

struct PortOutcome {
  int code = -1;
  std::string why;  // when the process itself failed
};

class Prefixer : public process::Listener {
 public:
  Prefixer(const Options& options, std::vector<PortOutcome>& outcomes)
      : options_(options), outcomes_(outcomes) {}

  void OnLine(std::size_t child, bool fromError, std::string_view line) override {
    if (!fromError && options_.json) {
      console::OutputLine(line);  // the object names its port
      return;
    }
    const std::string prefixed = options_.ports[child] + ": " + std::string(line);
    if (fromError) {
      console::ErrorLine(prefixed);
    } else {
      console::OutputLine(prefixed);
    }
  }

  void OnExit(std::size_t child, int code, std::string_view why) override {
    outcomes_[child].code = code;
    outcomes_[child].why = why;
    console::Step();
  }

 private:
  const Options& options_;
  std::vector<PortOutcome>& outcomes_;
};

std::string Padded(const std::string& text, std::size_t width) {
  const std::size_t length = utf8::Length(text);
  return text + std::string(length < width ? width - length : 0, ' ');
}

}  // namespace

int RunOnEveryPort(const Options& options, const std::string& headerContent) {
  std::vector<process::Child> children;
  for (const std::string& port : options.ports) {
    children.push_back(
        {OnePortArguments(options, port), TakesHeaderFile(options.command) ? headerContent : ""});
  }
  std::vector<PortOutcome> outcomes(children.size());
  Prefixer prefixer(options, outcomes);
  console::StartProgress("завершено портов:", static_cast<int>(children.size()));
  process::RunAll(children, prefixer);
  console::EndProgress();

  // The summary: on standard output, or beside it when that holds JSON Lines; none with -q.
  const auto line = [&options](std::string_view text) {
    if (!options.quiet) {
      (options.json ? console::ErrorLine : console::OutputLine)(text);
    }
  };
  std::size_t width = utf8::Length("порт");
  for (const std::string& port : options.ports) {
    width = std::max(width, utf8::Length(port));
  }
  int worst = exit_code::kDone;
  line(Padded("порт", width) + "  код  итог");
  for (std::size_t i = 0; i < outcomes.size(); ++i) {
    int code = outcomes[i].code;
    std::string text = std::string(ExitCodeBrief(code));
    if (text.empty() && code > kSignalBase) {
      text = "прервано сигналом " + std::to_string(code - kSignalBase);
    }
    if (code < 0) {
      code = exit_code::kPortFailed;
      text = outcomes[i].why;
      console::ErrorLine(options.ports[i] + ": " + outcomes[i].why);
    }
    char codeText[16];
    std::snprintf(codeText, sizeof codeText, "%3d", code);
    line(Padded(options.ports[i], width) + "  " + codeText + "  " + text);
    worst = std::max(worst, code);
  }
  // A stop signal ends the run as it ends each port: 128 plus the first signal.
  if (interrupt::Requested()) {
    return interrupt::ExitCode();
  }
  return worst;
}

}  // namespace cli
