// Colours: system colours from the system's own palette.

#include "vcl/Graphics.h"

#include <windows.h>

TRgb ColorToRGB(TColor color) {
  COLORREF value = 0;
  switch (color) {
    case clBtnFace:
      value = ::GetSysColor(COLOR_BTNFACE);
      break;
    case clWindowText:
      value = ::GetSysColor(COLOR_WINDOWTEXT);
      break;
    default:
      value = static_cast<COLORREF>(color) & 0x00FFFFFF;
      break;
  }
  return {GetRValue(value), GetGValue(value), GetBValue(value)};
}
