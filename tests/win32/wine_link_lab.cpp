// The link behaviour suite's lab under Wine: the COM ports that
// scripts/windows/wine-lab.sh maps to printer stand-ins before any test runs.
#include <windows.h>

#include <cstdlib>

#include "link/link_lab.h"
#include "wine_lab.h"

namespace link_lab {

int32_t Port(Role role) {
  switch (role) {
    case Role::Printer:
      return wine_lab::kPrinter;
    case Role::Silent:
      return wine_lab::kSilent;
    case Role::Refusing:
      return wine_lab::kRefusing;
    case Role::BadChecksum:
      return wine_lab::kBadChecksum;
    case Role::OutOfPaper:
      return wine_lab::kOutOfPaper;
    case Role::HangsUp:
      return wine_lab::kHangsUp;
    case Role::MissingDevice:
      return wine_lab::kMissingDevice;
    case Role::Noisy:
      return wine_lab::kNoisy;
    case Role::InPieces:
      return wine_lab::kInPieces;
    case Role::NoPort:
      return wine_lab::kNoPort;
  }
  return wine_lab::kNoPort;
}

std::string RecordPath() {
  const char* path = std::getenv("TIVLAN_LAB_RECORD");
  return path != nullptr ? path : "";
}

bool HeldPortsAreRefused() {
  return !wine_lab::UnderWine();  // Windows keeps a held port to its holder; Wine opens it again
}

bool HangUpsReadAsLost() {
  return !wine_lab::UnderWine();  // Windows fails the read of a device gone; Wine returns no byte
}

WindowHandle NewWindow() {
  return ::CreateWindowExA(0, "STATIC", "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, ::GetModuleHandleA(nullptr),
                           nullptr);
}

void EndWindow(WindowHandle window) {
  ::DestroyWindow(static_cast<HWND>(window));
}

}  // namespace link_lab
