/*
 * Builds the device names the tests open and tells Wine from Windows by an ntdll export.
 */
#include "wine_lab.h"

#include <windows.h>

namespace wine_lab {

std::string ComName(int32_t port) {
  return "\\\\.\\COM" + std::to_string(port);
}

bool UnderWine() {
  const HMODULE ntdll = ::GetModuleHandleA("ntdll.dll");
  return ntdll != nullptr && ::GetProcAddress(ntdll, "wine_get_version") != nullptr;
}

}  // namespace wine_lab
