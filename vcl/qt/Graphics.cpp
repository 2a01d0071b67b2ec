// System colours from the application's palette.

#include <QApplication>
#include <QPalette>

#include "vcl/Peers.h"

// Answers from the live palette, with button colour for clBtnFace and window text for any other
// colour; before a QApplication exists, fixed grey or black stands in.
TRgb vcl_platform::SystemColor(TColor color) {
  const bool face = color == clBtnFace;
  if (QApplication::instance() == nullptr) {
    return face ? TRgb{240, 240, 240} : TRgb{0, 0, 0};
  }
  const QColor shown = QApplication::palette().color(face ? QPalette::Button : QPalette::WindowText);
  return {static_cast<uint8_t>(shown.red()), static_cast<uint8_t>(shown.green()),
          static_cast<uint8_t>(shown.blue())};
}
