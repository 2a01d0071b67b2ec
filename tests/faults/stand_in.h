#pragma once
// The real printer stand-in as a separate process (test_support::StandInProcess) with
// its files in one folder, and the frames it recorded.
//
// The stand-in is started with --link DIR/COM1 (so TIVLAN_COM1 can name a path
// that stays the same across restarts), --record DIR/received.txt and
// --lines-file DIR/stored.txt; its diagnostics go to DIR/stand-in.log. A watcher notes when each record line
// appears: the stand-in writes it as soon as it has accepted a frame, before it
// answers, so the moments are those at which the printer got each frame.

#include <chrono>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "support/stand_in.h"

namespace faults {

using Clock = std::chrono::steady_clock;

// One line of the stand-in's record.
struct RecordedFrame {
  int command = 0;
  std::string hex;   // the data as hex digits
  std::string text;  // the data as UTF-8, control bytes as \xNN
};

std::vector<RecordedFrame> ReadRecord(const std::string& path);

class RecordingStandIn {
 public:
  // dir must exist; the stand-in's files go there.
  explicit RecordingStandIn(std::string dir);
  RecordingStandIn(const RecordingStandIn&) = delete;
  RecordingStandIn& operator=(const RecordingStandIn&) = delete;

  // Starts the stand-in with --link, --record and args; true once it has
  // printed its device path. Fails when one is already running.
  bool Start(const std::vector<std::string>& args);
  bool Running() const { return process_.Running(); }
  // SIGTERM and wait; the exit code, -1 when it did not exit normally (or was not running).
  int Stop() { return process_.Stop(SIGTERM); }
  // SIGKILL: gone at once, as a printer switched off; -1 (it did not exit normally).
  int Kill() { return process_.Stop(SIGKILL); }
  // Waits for the stand-in to end by itself; exit code, or -1 on time-out.
  int WaitExit(int timeoutMs) { return process_.WaitExit(timeoutMs); }

  const std::string& LinkPath() const { return link_; }
  const std::string& DevicePath() const { return process_.DevicePath(); }
  const std::string& RecordPath() const { return record_; }
  std::string Log() const;
  std::vector<RecordedFrame> Frames() const { return ReadRecord(record_); }
  // The eight lines the printer holds now, as UTF-8 (control bytes as \xNN);
  // empty when it has not said (not started).
  std::vector<std::string> StoredLines() const;

 private:
  std::string dir_;
  std::string link_;
  std::string record_;
  std::string stored_;
  std::string log_;
  test_support::StandInProcess process_;
};

// Notes the moment each new line of a record file appears.
class RecordWatcher {
 public:
  explicit RecordWatcher(std::string path);  // the file must exist
  ~RecordWatcher();
  RecordWatcher(const RecordWatcher&) = delete;
  RecordWatcher& operator=(const RecordWatcher&) = delete;

  // When line k (from 0) appeared; as many entries as lines seen so far.
  std::vector<Clock::time_point> Times() const;
  // Waits until count lines have been seen (at most timeoutMs).
  bool WaitForLines(std::size_t count, int timeoutMs) const;

 private:
  void Run();
  std::string path_;
  int inotify_ = -1;
  int stop_ = -1;  // an eventfd that ends the thread
  mutable std::mutex mutex_;
  std::vector<Clock::time_point> times_;
  std::thread thread_;
};

// Creates a fresh directory under /tmp; removes it with everything in it.
std::string MakeTempDir();
void RemoveTree(const std::string& dir);

double Ms(Clock::duration d);

}  // namespace faults
