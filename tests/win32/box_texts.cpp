// box_texts OUT: writes what the message box up (a top-level dialog titled
// tivlan) shows to the file OUT, in UTF-8: its title, its text and its
// buttons' captions, each part after a line of dashes, the buttons on one
// line three spaces apart. Read from another process, as a screen reader
// reads a box: by each control's window text. Exit code 1: no box is up.

#include <windows.h>

#include <cstdio>
#include <iterator>
#include <string>
#include <string_view>

namespace {

std::string Utf8(const std::wstring& wide) {
  if (wide.empty()) {
    return {};
  }
  const int size = ::WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), nullptr, 0,
                                         nullptr, nullptr);
  std::string text(static_cast<std::size_t>(size), '\0');
  ::WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), text.data(), size, nullptr,
                        nullptr);
  return text;
}

std::wstring TextOf(HWND window) {
  wchar_t text[1024] = {};
  ::GetWindowTextW(window, text, static_cast<int>(std::size(text)));
  return text;
}

std::wstring ClassOf(HWND window) {
  wchar_t name[64] = {};
  ::GetClassNameW(window, name, static_cast<int>(std::size(name)));
  return name;
}

struct Seen {
  std::wstring text;
  std::wstring buttons;
};

BOOL CALLBACK TakeControl(HWND control, LPARAM into) {
  auto& seen = *reinterpret_cast<Seen*>(into);
  const std::wstring kind = ClassOf(control);
  if (::IsWindowVisible(control) == FALSE) {
    return TRUE;  // the system's box holds the buttons its kind does not show, hidden
  }
  if (kind == L"Button") {
    seen.buttons += TextOf(control) + L"   ";
  } else if (kind == L"Static" && !TextOf(control).empty()) {
    seen.text += TextOf(control);
  }
  return TRUE;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "box_texts OUT\n");
    return 2;
  }
  const HWND box = ::FindWindowW(L"#32770", L"tivlan");
  if (box == nullptr) {
    return 1;
  }
  Seen seen;
  ::EnumChildWindows(box, TakeControl, reinterpret_cast<LPARAM>(&seen));
  std::wstring text = seen.text;
  for (std::size_t at = text.find(L'\r'); at != std::wstring::npos; at = text.find(L'\r')) {
    text.erase(at, 1);
  }
  const std::string_view dashes = "---------------------------\n";
  std::FILE* out = std::fopen(argv[1], "wb");
  if (out == nullptr) {
    return 2;
  }
  const std::string shown = std::string(dashes) + Utf8(TextOf(box)) + "\n" + std::string(dashes) + Utf8(text) +
                            "\n" + std::string(dashes) + Utf8(seen.buttons) + "\n" + std::string(dashes);
  std::fwrite(shown.data(), 1, shown.size(), out);
  std::fclose(out);
  return 0;
}
