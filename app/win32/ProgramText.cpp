// A window program started from cmd.exe gets no console and, unless cmd.exe
// redirected them, no standard handles: what it prints would go nowhere.

#include "app/ProgramText.h"

#include <windows.h>

#include <string>

namespace program_text {
namespace {

std::wstring Wide(std::string_view text) {
  const int length = static_cast<int>(text.size());
  const int size = length > 0 ? ::MultiByteToWideChar(CP_UTF8, 0, text.data(), length, nullptr, 0) : 0;
  if (size <= 0) {
    return {};
  }
  std::wstring wide(static_cast<std::size_t>(size), L'\0');
  (void)::MultiByteToWideChar(CP_UTF8, 0, text.data(), length, wide.data(), size);
  return wide;
}

// A console shows UTF-16 as text whatever its code page (Cyrillic included).
bool WriteToConsole(HANDLE console, const std::wstring& text) {
  DWORD mode = 0;
  if (::GetConsoleMode(console, &mode) == FALSE) {
    return false;
  }
  std::size_t done = 0;
  while (done < text.size()) {
    DWORD written = 0;
    const auto chunk = static_cast<DWORD>(text.size() - done);
    if (::WriteConsoleW(console, text.data() + done, chunk, &written, nullptr) == FALSE || written == 0) {
      return false;
    }
    done += written;
  }
  return true;
}

bool WriteBytes(HANDLE file, std::string_view text) {
  std::size_t done = 0;
  while (done < text.size()) {
    DWORD written = 0;
    const auto chunk = static_cast<DWORD>(text.size() - done);
    if (::WriteFile(file, text.data() + done, chunk, &written, nullptr) == FALSE || written == 0) {
      return false;
    }
    done += written;
  }
  return true;
}

// A handle cmd.exe redirected (a file, a pipe) or a console handed down.
bool ToStandardHandle(std::string_view text, Stream stream) {
  const HANDLE handle = ::GetStdHandle(stream == Stream::Output ? STD_OUTPUT_HANDLE : STD_ERROR_HANDLE);
  if (handle == nullptr || handle == INVALID_HANDLE_VALUE) {
    return false;
  }
  if (WriteToConsole(handle, Wide(text))) {
    return true;
  }
  const DWORD type = ::GetFileType(handle);
  return (type == FILE_TYPE_DISK || type == FILE_TYPE_PIPE || type == FILE_TYPE_CHAR) && WriteBytes(handle, text);
}

// cmd.exe does not wait for a window program: its prompt is already on the
// line, so the text starts on a line of its own. A process that already has
// a console (the attach is then refused as access denied) writes to that one.
bool ToParentConsole(std::string_view text) {
  const bool attached = ::AttachConsole(ATTACH_PARENT_PROCESS) != FALSE;
  if (!attached && ::GetLastError() != ERROR_ACCESS_DENIED) {
    return false;
  }
  const HANDLE console = ::CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                       nullptr, OPEN_EXISTING, 0, nullptr);
  bool written = false;
  if (console != INVALID_HANDLE_VALUE) {
    written = WriteToConsole(console, L"\n" + Wide(text));
    ::CloseHandle(console);
  }
  if (attached) {
    ::FreeConsole();
  }
  return written;
}

}  // namespace

void Show(std::string_view text, Stream stream) {
  if (ToStandardHandle(text, stream) || ToParentConsole(text)) {
    return;
  }
  // Started from Explorer or a shortcut: nobody has a console to read it in.
  const UINT icon = stream == Stream::Error ? MB_ICONERROR : MB_ICONINFORMATION;
  (void)::MessageBoxW(nullptr, Wide(text).c_str(), L"tivlan", MB_OK | icon);
}

}  // namespace program_text
