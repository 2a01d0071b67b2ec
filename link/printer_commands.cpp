// The two commands the window needs: 74 (the printer's status) and 43 (write
// or read one header item).

#include <cstring>

#include "link/internal/wire.h"
#include "link/link.h"

namespace {

struct LetterSelector {
  int32_t item;
  char selector;
};
// Items 0 to 7 (the eight header lines) are sent as their digit; these four as their letter.
constexpr int32_t kLastLineItem = 7;
constexpr LetterSelector kLetterSelectors[] = {{67, 'C'}, {73, 'I'}, {74, 'J'}, {76, 'L'}};

// The selector and text, assembled for one frame.
char g_headerData[MaxCommandData + 1];

bool SelectorOf(int32_t item, char& selector) {
  if (item >= 0 && item <= kLastLineItem) {
    selector = static_cast<char>('0' + item);
    return true;
  }
  for (const auto& entry : kLetterSelectors) {
    if (entry.item == item) {
      selector = entry.selector;
      return true;
    }
  }
  return false;
}

}  // namespace

int32_t SetHeaderText(WindowHandle window, ResultCallback callback, int32_t userValue, int32_t item,
                      const char* text) {
  char selector = 0;
  if (!SelectorOf(item, selector)) {
    return -1;
  }
  if (text == nullptr) {
    text = "";
  }
  const std::size_t room = sizeof g_headerData - 2;  // the selector and the terminator
  const std::size_t size = ::strnlen(text, room + 1);
  if (size > room) {
    return -1;  // longer than one frame carries: nothing sent
  }
  g_headerData[0] = selector;
  std::memcpy(g_headerData + 1, text, size);
  g_headerData[size + 1] = '\0';
  return SendCommand(window, callback, userValue, wire::command::kHeader, g_headerData);
}

int32_t ReadStatus(WindowHandle window, ResultCallback callback, int32_t userValue, int32_t option) {
  return SendCommand(window, callback, userValue, wire::command::kStatus, option != 0 ? "X" : "W");
}
