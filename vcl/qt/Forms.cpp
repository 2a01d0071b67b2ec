// Forms as top-level Qt widgets, and the application over QApplication.
//
// Qt ends its event loop when the last ordinary window closes, but a tool
// window does not count, and closing a message box over a tool window would
// count as the last window closing. So quitting on the last window is off,
// and closing the main form ends the application itself.

#include "vcl/Forms.h"

#include <QApplication>
#include <QCloseEvent>
#include <QEvent>
#include <QFile>
#include <QGuiApplication>
#include <QIcon>
#include <QImage>
#include <QImageReader>
#include <QMessageBox>
#include <QPalette>
#include <QPixmap>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <optional>

#include "vcl/qt/QtPeer.h"
#include "vcl/qt/QtPlatform.h"

namespace {

class FormWidget : public QWidget {
 public:
  explicit FormWidget(TForm& form) : form_(form) { setAutoFillBackground(true); }
  TForm& Form() const { return form_; }

 protected:
  bool event(QEvent* event) override {
    if (event->type() == QEvent::WindowActivate) {
      TPeerEvents::Activated(form_);
    }
    return QWidget::event(event);
  }
  void paintEvent(QPaintEvent* event) override {
    QWidget::paintEvent(event);
    TPeerEvents::Painted(form_);
  }
  void closeEvent(QCloseEvent* event) override {
    if (!TPeerEvents::CloseAsked(form_)) {
      event->ignore();  // OnClose decides, once nothing else runs
      return;
    }
    event->accept();
    TPeerEvents::Closed(form_);
  }

 private:
  TForm& form_;
};

Qt::WindowFlags FlagsFor(const TFrameTraits& frame) {
  Qt::WindowFlags flags = Qt::Window | Qt::CustomizeWindowHint;
  if (frame.tool) {
    flags |= Qt::Tool;
  } else if (frame.dialog) {
    flags |= Qt::Dialog;
  }
  if (frame.frameless) {
    return flags | Qt::FramelessWindowHint;
  }
  flags |= Qt::WindowTitleHint;
  const std::pair<bool, Qt::WindowType> hints[] = {
      {frame.systemMenu, Qt::WindowSystemMenuHint},
      {frame.closeButton, Qt::WindowCloseButtonHint},
      {frame.minimizeButton, Qt::WindowMinimizeButtonHint},
      {frame.maximizeButton, Qt::WindowMaximizeButtonHint},
      {frame.helpButton, Qt::WindowContextHelpButtonHint},
  };
  for (const auto& [on, hint] : hints) {
    if (on) {
      flags |= hint;
    }
  }
  return flags;
}

class FormPeer : public QtPeerOf<TFormPeer> {
 public:
  explicit FormPeer(TForm& form) : QtPeerOf(new FormWidget(form)) {}

  void SetText(const std::string& text) override { Widget()->setWindowTitle(vcl_qt::FromUtf8(text)); }
  void SetBounds(const TRect& bounds) override {
    QWidget* widget = Widget();
    widget->setGeometry(bounds.left, bounds.top, bounds.width, bounds.height);
    if (fixedSize_) {
      widget->setFixedSize(bounds.width, bounds.height);
    } else {
      widget->setMinimumSize(0, 0);
      widget->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
      widget->resize(bounds.width, bounds.height);
    }
  }
  void SetFrame(const TFrameTraits& frame) override {
    fixedSize_ = !frame.sizeable && !frame.frameless;
    QWidget* widget = Widget();
    const bool shown = widget->isVisible();
    widget->setWindowFlags(FlagsFor(frame));  // hides the window
    if (shown) {
      widget->show();
    }
  }
  void SetColor(TColor color) override {
    QPalette palette = Widget()->palette();
    const TRgb rgb = ColorToRGB(color);
    palette.setColor(QPalette::Window, QColor(rgb.red, rgb.green, rgb.blue));
    Widget()->setPalette(palette);
  }
  TRect ScreenArea(bool wholeDesktop) const override {
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (screen == nullptr) {
      return {0, 0, 0, 0};
    }
    const QRect area = wholeDesktop ? screen->virtualGeometry() : screen->geometry();
    return {area.left(), area.top(), area.width(), area.height()};
  }
  TRect FrameBounds() const override {
    const QRect client = Widget()->geometry();
    return {client.left(), client.top(), client.width(), client.height()};
  }
  void Show() override { Widget()->show(); }
  void Activate() override {
    Widget()->raise();
    Widget()->activateWindow();
  }
  void Close() override { Widget()->close(); }
  void SetTabOrder(const std::vector<TWinControl*>& chain) override {
    for (std::size_t i = 1; i < chain.size(); ++i) {
      QWidget::setTabOrder(QtWidget(*chain[i - 1]), QtWidget(*chain[i]));
    }
  }

 private:
  bool fixedSize_ = false;
};

class ApplicationPeer : public TApplicationPeer {
 public:
  ApplicationPeer(int argc, char** argv) : argc_(argc), argv_(argv) {
    if (QApplication::instance() == nullptr) {
      held_.emplace();  // before the first thread starts: the font reader's
      vcl_qt::StartReadingFontConfig();
    }
  }
  ~ApplicationPeer() override {
    // Before the QApplication goes.
    deliver_.reset();
    afterPaint_.reset();
    routes_.reset();
    vcl_qt::WaitForFontConfig();
    if (app_ != nullptr) {
      vcl_qt::SettleWayland();  // the forms are gone and no event is processed after it
    }
  }

  void Initialize() override {
    if (QApplication::instance() != nullptr) {
      held_.reset();  // someone else's application: its signals are its own
      return;
    }
    // The desktop's fonts, palette and style are not the window's: its layout is fixed.
    QGuiApplication::setDesktopSettingsAware(false);
    // A desktop's theme plugin (qt6ct, KDE's) would still set its own style
    // from the event loop and have the look swapped back under widgets that
    // hold the old one: the generic theme, which takes nothing from the desktop.
    qputenv("QT_QPA_PLATFORMTHEME", "generic");
    qunsetenv("QT_STYLE_OVERRIDE");
    app_ = std::make_unique<QApplication>(argc_, argv_);
    vcl_qt::ReleaseDisplayProbe();
    QApplication::setQuitOnLastWindowClosed(false);
    vcl_qt::WaitForFontConfig();  // the look measures text
    vcl_qt::KeepLook();
    routes_ = std::make_unique<vcl_qt::CloseRoutes>();
    held_.reset();  // Qt's threads have started: the main thread alone takes the signals
  }
  void RunLoop() override { QApplication::exec(); }
  void Quit() override { QCoreApplication::exit(0); }
  bool ProcessMessages() override {
    QCoreApplication::processEvents();
    return true;
  }
  void PostDeliverClose() override {
    if (QCoreApplication::instance() == nullptr) {
      return;
    }
    if (!deliver_) {
      deliver_ = std::make_unique<QTimer>();
      deliver_->setSingleShot(true);
      deliver_->setInterval(0);
      QObject::connect(deliver_.get(), &QTimer::timeout, [] { TPeerEvents::DeliverClose(); });
    }
    deliver_->start();
  }
  void PostAfterFirstPaint() override {
    if (QCoreApplication::instance() == nullptr) {
      return;
    }
    if (!afterPaint_) {
      afterPaint_ = std::make_unique<QTimer>();
      afterPaint_->setSingleShot(true);
      afterPaint_->setInterval(0);
      QObject::connect(afterPaint_.get(), &QTimer::timeout, [] { TPeerEvents::RunAfterFirstPaint(); });
    }
    afterPaint_->start();
  }
  bool SetIcon(const std::string& name) override {
    const QString path = QStringLiteral(":/vcl/icons/%1.png").arg(vcl_qt::FromUtf8(name));
    if (!QFile::exists(path)) {
      return false;
    }
    // Read as the PNG it is: left to guess, the reader would load every image format plugin to ask it.
    QImageReader reader(path, "png");
    reader.setAutoDetectImageFormat(false);
    QImage image = reader.read();
    if (image.isNull()) {
      return false;
    }
    QApplication::setWindowIcon(QIcon(QPixmap::fromImage(std::move(image))));
    return true;
  }
  void ShowError(const std::string& text, const std::string& title) override {
    QMessageBox box(QMessageBox::Critical, vcl_qt::FromUtf8(title), vcl_qt::FromUtf8(text), QMessageBox::Ok);
    box.setTextFormat(Qt::PlainText);
    vcl_qt::ApplyLook(box);
    box.exec();
  }

 private:
  int argc_;  // QApplication keeps a reference to it
  char** argv_;
  std::unique_ptr<QApplication> app_;  // none when someone else made it
  std::optional<vcl_qt::HeldSignals> held_;  // until the close routes take the signals
  std::unique_ptr<vcl_qt::CloseRoutes> routes_;
  std::unique_ptr<QTimer> deliver_;     // runs the close that waits, from the loop
  std::unique_ptr<QTimer> afterPaint_;  // runs the work that waited for the first paint, from the loop
};

}  // namespace

std::unique_ptr<TFormPeer> vcl_platform::MakePeer(TForm& form) {
  return std::make_unique<FormPeer>(form);
}

std::unique_ptr<TApplicationPeer> vcl_platform::MakeApplicationPeer(int argc, char** argv) {
  return std::make_unique<ApplicationPeer>(argc, argv);
}

std::string vcl_platform::ProgramPath(int argc, char** argv) {
  return argc >= 1 && argv != nullptr && argv[0] != nullptr ? std::string(argv[0]) : std::string();
}

void vcl_platform::ShowCursor(TCursor cursor) {
  if (QApplication::instance() == nullptr) {
    return;
  }
  if (cursor == crHourGlass) {
    QApplication::setOverrideCursor(Qt::WaitCursor);
  } else {
    QApplication::restoreOverrideCursor();
  }
  vcl_qt::FlushDisplay();
}

TForm* vcl_qt::FormOf(QWidget* widget) {
  auto* form = dynamic_cast<FormWidget*>(widget);
  return form != nullptr ? &form->Form() : nullptr;
}
