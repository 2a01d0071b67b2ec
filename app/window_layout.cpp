// tivlan-window-layout: prints the main window's layout table in the window's
// client coordinates, for the window driver (scripts/lib/window-driver.sh) of
// the demo and the shell tests, so that the places it clicks are the places
// the window puts its controls. A tool of the source tree, never installed:
//   window WIDTH HEIGHT CAPTION
//   NAME LEFT TOP WIDTH HEIGHT        one line per control, parents first
// A control's left and top are its parents' added to its own.

#include <cstdio>
#include <map>
#include <string>
#include <string_view>
#include <utility>

#include "app/Unit1Layout.h"

int main() {
  const WindowLayout& window = MainWindowLayout();
  std::printf("window %d %d %.*s\n", window.clientWidth, window.clientHeight,
              static_cast<int>(window.caption.size()), window.caption.data());
  std::map<std::string_view, std::pair<int, int>> origin;  // each control's top left in the window
  for (const ControlLayout& row : MainWindowControls()) {
    int left = row.left;
    int top = row.top;
    if (!row.parent.empty()) {
      const auto parent = origin.find(row.parent);
      if (parent == origin.end()) {
        std::fprintf(stderr, "tivlan-window-layout: %.*s comes before its parent\n",
                     static_cast<int>(row.name.size()), row.name.data());
        return 1;
      }
      left += parent->second.first;
      top += parent->second.second;
    }
    origin[row.name] = {left, top};
    std::printf("%.*s %d %d %d %d\n", static_cast<int>(row.name.size()), row.name.data(), left, top,
                row.width, row.height);
  }
  return 0;
}
