#pragma once
// The stand-in's life: wait in ppoll() for bytes from the tool, read host
// frames, record them, answer them. Idle costs no CPU: the wait has no timeout.

#include <csignal>
#include <string>

#include "sim/host_frame_reader.h"
#include "sim/line_writer.h"
#include "sim/options.h"
#include "sim/printer_model.h"
#include "sim/pty.h"
#include "sim/record.h"

namespace sim {

enum class StopReason {
  Signal,    // SIGINT, SIGTERM or SIGHUP
  HungUp,    // the hangup fault closed the line
  LineLost,  // the pty failed under us
};

class Server {
 public:
  Server(Pty& pty, PrinterModel& model, Recorder& recorder, const Options& options);

  // Serves until stop becomes nonzero (signals are let through only while
  // waiting, with waitMask) or the line is gone.
  StopReason Run(const volatile std::sig_atomic_t& stop, const sigset_t& waitMask);

 private:
  // False when the line was hung up by a fault.
  bool OnFrame(const HostFrame& frame);
  void OnRefused(RefuseReason reason);
  void LetToolRead();
  // False while the tool runs the line at another rate than --baud asks for.
  bool HearsTheLine();

  Pty& pty_;
  PrinterModel& model_;
  Recorder& recorder_;
  const Options& options_;
  LineWriter writer_;
  HostFrameReader reader_;
  unsigned accepted_ = 0;
  long silentAt_ = 0;       // the wrong rate last reported, so that it is said once
  std::string storedText_;  // the stored lines as last written to --lines-file
};

}  // namespace sim
