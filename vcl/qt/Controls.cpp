// What the Qt peers share beyond their template: painting now, and texts.

#include "vcl/qt/QtPeer.h"
#include "vcl/qt/QtPlatform.h"

namespace vcl_qt {

void RepaintNow(QWidget& widget) {
  widget.repaint();
  FlushDisplay();
}

QString FromUtf8(const std::string& text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

std::string ToUtf8(const QString& text) {
  return text.toUtf8().toStdString();
}

}  // namespace vcl_qt
