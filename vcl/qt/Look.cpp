// The window's own look: the "Windows" style, its standard palette and an
// 11-pixel sans-serif font. A desktop's platform theme (qt6ct, KDE, GNOME)
// would give the application its own font and palette, and the fixed layout
// of the forms would then overflow; so the application does not take the
// desktop's settings, and if a theme sets a font, palette or style sheet
// anyway, the library's own come back at once.

#include <QApplication>
#include <QEvent>
#include <QFont>
#include <QFontDatabase>
#include <QObject>
#include <QPalette>
#include <QStringList>
#include <QStyle>
#include <QStyleFactory>
#include <QTimer>

#include "vcl/qt/QtPlatform.h"

namespace {

constexpr int kFontPixels = 11;

// "MS Sans Serif" where it is installed, else Liberation Sans. Asked for by
// a name it does not have, Qt would have fontconfig sort every font on the
// system before it tried the next name; so only a font that is there is named.
QStringList LookFamilies() {
  static const bool hasMsSansSerif = QFontDatabase::hasFamily(QStringLiteral("MS Sans Serif"));
  if (hasMsSansSerif) {
    return {QStringLiteral("MS Sans Serif"), QStringLiteral("Liberation Sans")};
  }
  return {QStringLiteral("Liberation Sans")};
}

QFont LookFont() {
  QFont font;
  font.setFamilies(LookFamilies());
  font.setPixelSize(kFontPixels);
  return font;
}

QPalette LookPalette() {
  return QApplication::style()->standardPalette();
}

bool LookHolds() {
  return QApplication::style()->name().compare(QStringLiteral("windows"), Qt::CaseInsensitive) == 0 &&
         QApplication::font() == LookFont() && QApplication::palette() == LookPalette() &&
         qApp->styleSheet().isEmpty();
}

void SetLook() {
  if (QApplication::style()->name().compare(QStringLiteral("windows"), Qt::CaseInsensitive) != 0) {
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Windows")));
  }
  if (!qApp->styleSheet().isEmpty()) {
    qApp->setStyleSheet(QString());
  }
  QApplication::setPalette(LookPalette());
  QApplication::setFont(LookFont());  // also drops the theme's fonts for single widget classes
}

// Puts the look back after anything changed it, from the event loop: not
// inside the change itself.
class LookKeeper : public QObject {
 public:
  explicit LookKeeper(QObject* parent) : QObject(parent) {
    restore_.setSingleShot(true);
    restore_.setInterval(0);
    QObject::connect(&restore_, &QTimer::timeout, [] {
      if (!LookHolds()) {
        SetLook();
      }
    });
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    const QEvent::Type type = event->type();
    if (watched == qApp &&
        (type == QEvent::ApplicationFontChange || type == QEvent::ApplicationPaletteChange)) {
      restore_.start();
    }
    return false;
  }

 private:
  QTimer restore_;
};

}  // namespace

namespace vcl_qt {

void KeepLook() {
  SetLook();
  auto* keeper = new LookKeeper(qApp);
  qApp->installEventFilter(keeper);
}

void ApplyLook(QWidget& widget) {
  widget.setFont(LookFont());
  widget.setPalette(LookPalette());
}

}  // namespace vcl_qt
