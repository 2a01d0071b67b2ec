// tivlan-printer-sim: a stand-in for the fiscal printer on a pseudo-terminal.
// See HelpText() in options.cpp for what it does and how it is driven.

#include <csignal>
#include <cstdio>
#include <string>

#include "i18n/catalogue.h"
#include "platform/user_language.h"
#include "sim/device_link.h"
#include "sim/options.h"
#include "sim/printer_model.h"
#include "sim/pty.h"
#include "sim/record.h"
#include "sim/server.h"
#include "sim/stored_lines.h"

namespace {

// Also returned when a path from the options cannot be used: the record file, the stored lines or
// the link.
constexpr int kExitBadUsage = 2;
constexpr int kExitLineFailed = 1;

// The handler just sets this flag, and Server::Run gets it to see that a stop was asked for.
volatile std::sig_atomic_t g_stop = 0;

void OnStopSignal(int) {
  g_stop = 1;
}

int Fail(int code, const std::string& message) {
  std::fprintf(stderr, "tivlan-printer-sim: %s\n", message.c_str());
  return code;
}

// Stop signals are blocked except while the server waits, so that they never
// cut an answer short and are never missed between a check and the wait.
sigset_t InstallStopSignals() {
  struct sigaction action {};
  action.sa_handler = OnStopSignal;
  sigemptyset(&action.sa_mask);
  sigset_t stopSet;
  sigemptyset(&stopSet);
  for (int sig : {SIGINT, SIGTERM, SIGHUP}) {
    sigaction(sig, &action, nullptr);
    sigaddset(&stopSet, sig);
  }
  // A write to a closed pipe then returns an error instead of ending the process before the link
  // is removed.
  signal(SIGPIPE, SIG_IGN);
  sigset_t waitMask;
  sigprocmask(SIG_BLOCK, &stopSet, &waitMask);
  // The old mask may have these signals blocked by the parent process; taking them out lets them
  // arrive during the wait.
  for (int sig : {SIGINT, SIGTERM, SIGHUP}) {
    sigdelset(&waitMask, sig);
  }
  return waitMask;
}

}  // namespace

int main(int argc, char** argv) {
  // Comes before ParseOptions, whose Help outcome leads to translated text.
  i18n::SetLanguage(user_language::IsUkrainian() ? i18n::Language::Ukrainian : i18n::Language::Russian);
  sim::Options options;
  std::string error;
  switch (sim::ParseOptions(argc, argv, options, error)) {
    case sim::ParseOutcome::Help:
      std::fputs(sim::HelpText().c_str(), stdout);
      return 0;
    case sim::ParseOutcome::Version:
      std::fputs(sim::VersionText().c_str(), stdout);
      return 0;
    case sim::ParseOutcome::Error:
      return Fail(kExitBadUsage, error);
    case sim::ParseOutcome::Run:
      break;
  }

  sim::PrinterModel model(options.lineLimit, options.storeLimit);
  for (const sim::InitialLine& line : options.lines) {
    model.SetLine(line.index, line.bytes);
  }

  sim::Recorder recorder;
  if (!options.recordPath.empty() && !recorder.Open(options.recordPath)) {
    return Fail(kExitBadUsage, "cannot open the record file " + options.recordPath);
  }

  // Written after the --line texts are in the model, so the file starts with them.
  if (!options.linesPath.empty() && !sim::WriteStoredLines(options.linesPath, model)) {
    return Fail(kExitBadUsage, "cannot write the stored lines to " + options.linesPath);
  }

  // Blocked before the link exists: a stop during setup stays pending until the wait, so the link
  // is still removed after Run.
  const sigset_t waitMask = InstallStopSignals();
  sim::Pty pty;
  if (!pty.Open(error)) {
    return Fail(kExitLineFailed, error);
  }
  if (!options.linkPath.empty() && !sim::MakeDeviceLink(options.linkPath, pty.SlavePath(), error)) {
    return Fail(kExitBadUsage, error);
  }

  std::printf("%s\n", pty.SlavePath().c_str());
  // Into a pipe stdout is buffered in blocks; without the flush a script waiting for the path
  // would not see it.
  std::fflush(stdout);
  std::fprintf(stderr, "tivlan-printer-sim: printer on %s%s%s\n", pty.SlavePath().c_str(),
               options.linkPath.empty() ? "" : " as ", options.linkPath.c_str());

  sim::Server server(pty, model, recorder, options);
  const sim::StopReason reason = server.Run(g_stop, waitMask);
  pty.Close();
  if (!options.linkPath.empty()) {
    sim::RemoveDeviceLink(options.linkPath, pty.SlavePath());
  }
  // Losing the line gives 1; a requested stop is a normal end and gives 0.
  return reason == sim::StopReason::LineLost ? kExitLineFailed : 0;
}
