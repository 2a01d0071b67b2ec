#include "printer_fixture.h"

namespace cli_test {

StandInPrinter::StandInPrinter(const std::vector<std::string>& args)
    : dir_(faults::MakeTempDir()), standIn_(std::make_unique<faults::RecordingStandIn>(dir_)) {
  // Without a folder nothing is started, and Started() stays false.
  started_ = !dir_.empty() && standIn_->Start(args);
}

StandInPrinter::~StandInPrinter() {
  (void)standIn_->Stop();
  standIn_.reset();
  faults::RemoveTree(dir_);
}

std::vector<std::string> StandInPrinter::Frames() const {
  std::vector<std::string> frames;
  for (const faults::RecordedFrame& frame : standIn_->Frames()) {
    frames.push_back(std::to_string(frame.command) + " " + frame.text);
  }
  return frames;
}

std::vector<std::string> StoredLines(const std::vector<std::string>& lines) {
  std::vector<std::string> args;
  for (std::size_t k = 0; k < lines.size(); ++k) {
    args.insert(args.end(), {"--line", std::to_string(k) + "=" + lines[k]});
  }
  return args;
}

std::string HeaderFile(const std::vector<std::string>& lines) {
  std::string file;
  for (const std::string& line : lines) {
    file += line + "\n";
  }
  return file;
}

}  // namespace cli_test
