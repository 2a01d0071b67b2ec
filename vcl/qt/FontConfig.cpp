// Reading the font configuration. Before the first text is measured,
// fontconfig reads its configuration files and font caches: on a desktop
// that takes about as long as everything else a window program does before
// its first paint. It needs no display and no Qt, so a thread of its own does
// it while the application starts and connects to the display; Qt's font
// database then finds the configuration read.

#include <fontconfig/fontconfig.h>

#include <thread>

#include "vcl/qt/QtPlatform.h"

namespace {

std::thread g_reader;

}  // namespace

namespace vcl_qt {

void StartReadingFontConfig() {
  if (!g_reader.joinable()) {
    g_reader = std::thread([] { (void)FcInit(); });
  }
}

void WaitForFontConfig() {
  if (g_reader.joinable()) {
    g_reader.join();
  }
}

}  // namespace vcl_qt
