// System colours from the system's own palette.

#include <windows.h>

#include "vcl/Peers.h"

TRgb vcl_platform::SystemColor(TColor color) {
  const COLORREF value = ::GetSysColor(color == clBtnFace ? COLOR_BTNFACE : COLOR_WINDOWTEXT);
  return {GetRValue(value), GetGValue(value), GetBValue(value)};
}
