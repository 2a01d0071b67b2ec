#pragma once
// Times a window program's start under an X server: from launching the
// process to its top-level window being mapped and to the first drawing into
// that window, and the process's peak memory.
//
// "First painted" is seen with the X DAMAGE extension: every top-level window
// created while the program starts gets a damage object, and the first damage
// reported on a mapped one is the program's first paint. Qt creates its windows
// with no background, so the server itself draws nothing into them on mapping.

#include <string>
#include <vector>

namespace bench {

struct StartupSample {
  bool ok = false;
  std::string error;
  double mappedMs = 0;   // launch → the first top-level window mapped
  double paintedMs = 0;  // launch → the first drawing into a mapped top-level window
  int width = 0;         // of that window
  int height = 0;
  long maxRssKiB = 0;  // of the process, over its whole life
  double cpuMs = 0;    // user + system time of the process, over its whole life
};

// Runs command (the program and its arguments) on the X display named by DISPLAY (QT_QPA_PLATFORM=xcb), waits
// for its first paint, lets it run settleMs more, then ends it with SIGTERM.
// Every COM port of the child points at a path that does not exist.
StartupSample MeasureStartup(const std::vector<std::string>& command, int settleMs);

// Empty when the X display opens and has the DAMAGE extension; else why not.
std::string ProbeUnavailableReason();

}  // namespace bench
