// Colours: system colours from the application's palette.

#include "vcl/Graphics.h"

#include <QApplication>
#include <QPalette>

namespace {

TRgb FromRole(QPalette::ColorRole role, TRgb fallback) {
  if (QApplication::instance() == nullptr) {
    return fallback;
  }
  const QColor color = QApplication::palette().color(role);
  return {static_cast<uint8_t>(color.red()), static_cast<uint8_t>(color.green()),
          static_cast<uint8_t>(color.blue())};
}

}  // namespace

TRgb ColorToRGB(TColor color) {
  switch (color) {
    case clBtnFace:
      return FromRole(QPalette::Button, {240, 240, 240});
    case clWindowText:
      return FromRole(QPalette::WindowText, {0, 0, 0});
    default:
      break;
  }
  const auto value = static_cast<uint32_t>(color);
  return {static_cast<uint8_t>(value & 0xFF), static_cast<uint8_t>((value >> 8) & 0xFF),
          static_cast<uint8_t>((value >> 16) & 0xFF)};
}
