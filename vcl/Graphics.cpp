// Colours: 0x00BBGGRR, or a system colour from the platform's palette.

#include "vcl/Graphics.h"

#include "vcl/Peers.h"

TRgb ColorToRGB(TColor color) {
  if (color == clBtnFace || color == clWindowText) {
    return vcl_platform::SystemColor(color);
  }
  const auto value = static_cast<uint32_t>(color);
  return {static_cast<uint8_t>(value & 0xFF), static_cast<uint8_t>((value >> 8) & 0xFF),
          static_cast<uint8_t>((value >> 16) & 0xFF)};
}
