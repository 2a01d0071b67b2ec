/*
 * Starts one child process per port and turns what the children send back into prefixed lines, a
 * summary table and one exit code. RunOnEveryPort builds the children and one outcome slot for
 * each, then process::RunAll reports events to Prefixer, which fills the slots. Children, outcomes
 * and options.ports share one index, so their order must stay the same. The table is built from
 * the slots once RunAll has returned.
 */
#include "cli/fan_out.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include "cli/console.h"
#include "cli/dead_port.h"
#include "cli/exit_codes.h"
#include "cli/interrupt.h"
#include "cli/port_account.h"
#include "cli/process.h"
#include "i18n/catalogue.h"
#include "i18n/format.h"
#include "text/utf8.h"

namespace cli {
namespace {

constexpr int kSignalBase = 128;  // an interrupted port's code is 128 plus the signal

struct PortOutcome {
  // Stays -1 when the process was not started; the summary then shows kPortFailed with the text in
  // why.
  int code = -1;
  std::string why;  // when the process could not be started
  port_account::Reader account;
  bool objectGiven = false;  // with --json: the process wrote its object
};

class Prefixer : public process::Listener {
 public:
  Prefixer(const Options& options, const HeaderLines& header, std::vector<PortOutcome>& outcomes)
      : options_(options), header_(header), outcomes_(outcomes) {}

  void OnLine(std::size_t child, bool fromError, std::string_view line) override {
    if (!fromError && options_.json) {
      // Remembered for OnExit: ReportDeadPort is told whether the port's object is already out.
      outcomes_[child].objectGiven = true;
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

  void OnAccount(std::size_t child, std::string_view bytes) override {
    outcomes_[child].account.Add(bytes.data(), bytes.size());
  }

  void OnExit(std::size_t child, const process::Ending& ending) override {
    PortOutcome& outcome = outcomes_[child];
    // The code is left at -1 here, as there is no exit value to take.
    if (ending.how == process::Ending::How::NotStarted) {
      outcome.why = ending.why;
    } else if (EndedWithItsReport(ending)) {
      outcome.code = ending.value;
    } else {
      const std::string& port = options_.ports[child];
      // A process that died gave no usable code, so one comes from the last account it sent, which
      // OnAccount has gathered piece by piece.
      outcome.code = ReportDeadPort(options_, header_, port, outcome.account.Last(), DeathText(port, ending),
                                    outcome.objectGiven);
    }
    console::Step();
  }

 private:
  const Options& options_;
  const HeaderLines& header_;
  std::vector<PortOutcome>& outcomes_;
};

// Pads by utf8::Length, not by bytes: "порт" is 8 bytes but 4 characters. A text already as wide
// as the column comes back unchanged; the comparison keeps the unsigned subtraction from wrapping.
std::string Padded(const std::string& text, std::size_t width) {
  const std::size_t length = utf8::Length(text);
  return text + std::string(length < width ? width - length : 0, ' ');
}

}  // namespace

int RunOnEveryPort(const Options& options, const std::string& headerContent, const HeaderLines& header) {
  std::vector<process::Child> children;
  for (const std::string& port : options.ports) {
    children.push_back(
        {OnePortArguments(options, port), TakesHeaderFile(options.command) ? headerContent : ""});
  }
  // Sized once, before Prefixer takes its reference, and not resized afterwards.
  std::vector<PortOutcome> outcomes(children.size());
  Prefixer prefixer(options, header, outcomes);
  console::StartProgress(std::string(i18n::Tr("завершено портов:")), static_cast<int>(children.size()));
  process::RunAll(children, prefixer);
  console::EndProgress();

  // The summary: on standard output, or beside it when that holds JSON Lines; none with -q.
  const auto line = [&options](std::string_view text) {
    if (!options.quiet) {
      (options.json ? console::ErrorLine : console::OutputLine)(text);
    }
  };
  // The heading's words in the user's language; the port column as wide as its longest entry.
  const std::string_view portWord = i18n::Tr("порт");
  std::size_t width = utf8::Length(portWord);
  for (const std::string& port : options.ports) {
    width = std::max(width, utf8::Length(port));
  }
  int worst = exit_code::kDone;
  line(Padded(std::string(portWord), width) + "  " + std::string(i18n::Tr("код  итог")));
  for (std::size_t i = 0; i < outcomes.size(); ++i) {
    int code = outcomes[i].code;
    std::string text = std::string(ExitCodeBrief(code));
    // Used only when the table has no brief: code 130 gives signal 130 - 128 = 2.
    if (text.empty() && code > kSignalBase) {
      text = i18n::Format(i18n::Tr("прервано сигналом {1}"), {std::to_string(code - kSignalBase)});
    }
    if (code < 0) {
      code = exit_code::kPortFailed;
      text = outcomes[i].why;
      console::ErrorLine(options.ports[i] + ": " + outcomes[i].why);
    }
    char codeText[16];
    std::snprintf(codeText, sizeof codeText, "%3d", code);
    line(Padded(options.ports[i], width) + "  " + codeText + "  " + text);
    // Codes 0, 3 and 65 give 65; a port that was not started counts as 3, not as -1.
    worst = std::max(worst, code);
  }
  // A stop signal ends the run as it ends each port: 128 plus the first signal.
  if (interrupt::Requested()) {
    return interrupt::ExitCode();
  }
  return worst;
}

}  // namespace cli
