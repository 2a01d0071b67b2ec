// Forms as top-level Qt widgets, and the application object over QApplication.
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
#include <QMessageBox>
#include <QPalette>
#include <QScreen>
#include <QWidget>
#include <algorithm>
#include <filesystem>

#include "vcl/qt/QtPeer.h"
#include "vcl/qt/QtPlatform.h"

TApplication* Application = nullptr;

namespace {

class FormWidget : public QWidget {
 public:
  explicit FormWidget(TForm& form) : form_(form) {}
  TForm& Form() const { return form_; }

 protected:
  bool event(QEvent* event) override {
    if (event->type() == QEvent::WindowActivate) {
      TControlPeer::Activated(form_);
    }
    return QWidget::event(event);
  }
  void closeEvent(QCloseEvent* event) override {
    if (!TControlPeer::CloseAsked(form_)) {
      event->ignore();  // OnClose decides, once nothing else runs
      return;
    }
    event->accept();
    TControlPeer::Closed(form_);
  }

 private:
  TForm& form_;
};

// Fixed-size styles get a fixed size; a tool window has a small caption bar
// and, without a system menu, no buttons on it at all.
Qt::WindowFlags FlagsFor(TFormBorderStyle style, TBorderIcons icons) {
  Qt::WindowFlags flags = Qt::Window | Qt::CustomizeWindowHint;
  const bool tool = style == bsToolWindow || style == bsSizeToolWin;
  if (tool) {
    flags |= Qt::Tool;
  } else if (style == bsDialog) {
    flags |= Qt::Dialog;
  }
  if (style == bsNone) {
    return flags | Qt::FramelessWindowHint;
  }
  flags |= Qt::WindowTitleHint;
  if ((icons & biSystemMenu) != 0) {
    flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
    if (!tool && style != bsDialog) {
      if ((icons & biMinimize) != 0) {
        flags |= Qt::WindowMinimizeButtonHint;
      }
      if ((icons & biMaximize) != 0) {
        flags |= Qt::WindowMaximizeButtonHint;
      }
    }
    if ((icons & biHelp) != 0 && style == bsDialog) {
      flags |= Qt::WindowContextHelpButtonHint;
    }
  }
  return flags;
}

bool IsFixedSize(TFormBorderStyle style) {
  return style == bsSingle || style == bsDialog || style == bsToolWindow;
}

// The program file's name without its extension: the title of the application's message boxes.
std::string TitleFromProgram(int argc, char** argv) {
  if (argc < 1 || argv == nullptr || argv[0] == nullptr) {
    return {};
  }
  return std::filesystem::path(argv[0]).stem().string();
}

}  // namespace

void TControlPeer::Activated(TForm& form) {
  form.Activated();
}
bool TControlPeer::CloseAsked(TForm& form) {
  return form.CloseAsked();
}
void TControlPeer::Closed(TForm& form) {
  form.Closed();
}
void TControlPeer::CloseRequested(TForm& form) {
  if (Application != nullptr) {
    Application->CloseRequested(&form);
  }
}
TForm* TControlPeer::FormOf(QWidget* widget) {
  auto* form = dynamic_cast<FormWidget*>(widget);
  return form != nullptr ? &form->Form() : nullptr;
}

// ---- TForm

TForm::TForm(TComponent* owner)
    : TWinControl(owner, std::make_unique<TControlPeer>(new FormWidget(*this)), false) {
  QWidget* widget = QtWidget(*this);
  widget->setAutoFillBackground(true);
  SetVisible(false);
  SetColor(color_);
  SetBorderStyle(borderStyle_);
}

TForm::~TForm() {
  // The controls go first, while the form's widget still holds theirs.
  DestroyComponents();
  if (Application != nullptr) {
    Application->FormDestroyed(this);
  }
}

void TForm::SetCaption(const std::string& caption) {
  caption_ = caption;
  QtWidget(*this)->setWindowTitle(QString::fromStdString(caption));
}

void TForm::SetColor(TColor color) {
  color_ = color;
  QWidget* widget = QtWidget(*this);
  QPalette palette = widget->palette();
  const TRgb rgb = ColorToRGB(color);
  palette.setColor(QPalette::Window, QColor(rgb.red, rgb.green, rgb.blue));
  widget->setPalette(palette);
}

void TForm::SetBorderStyle(TFormBorderStyle style) {
  borderStyle_ = style;
  QWidget* widget = QtWidget(*this);
  const bool shown = widget->isVisible();
  widget->setWindowFlags(FlagsFor(borderStyle_, borderIcons_));  // hides the window
  SetBounds(Left(), Top(), Width(), Height());
  if (shown) {
    widget->show();
  }
}

void TForm::SetBorderIcons(TBorderIcons icons) {
  borderIcons_ = icons;
  SetBorderStyle(borderStyle_);
}

void TForm::SetBounds(int left, int top, int width, int height) {
  TControl::SetBounds(left, top, width, height);
  QWidget* widget = QtWidget(*this);
  if (IsFixedSize(borderStyle_)) {
    widget->setFixedSize(Width(), Height());
  } else {
    widget->setMinimumSize(0, 0);
    widget->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    widget->resize(Width(), Height());
  }
}

void TForm::Show() {
  QWidget* widget = QtWidget(*this);
  if (position_ != poDesigned) {
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
      const QRect area = position_ == poDesktopCenter ? screen->virtualGeometry() : screen->geometry();
      const int left = area.left() + (area.width() - Width()) / 2;
      const int top = area.top() + (area.height() - Height()) / 2;
      SetBounds(left, top, Width(), Height());
    }
  }
  SetVisible(true);
  widget->show();
  const auto chain = TabChain();
  const auto first = std::find_if(chain.begin(), chain.end(),
                                  [](const TWinControl* c) { return c->Enabled() && c->Visible(); });
  if (first != chain.end()) {
    (*first)->SetFocus();
  }
  widget->raise();
  widget->activateWindow();
}

void TForm::Close() {
  closing_ = true;
  QtWidget(*this)->close();
  closing_ = false;
}

void TForm::TabOrderChanged() {
  const auto chain = TabChain();
  for (std::size_t i = 1; i < chain.size(); ++i) {
    QWidget::setTabOrder(QtWidget(*chain[i - 1]), QtWidget(*chain[i]));
  }
}

// ---- TApplication

struct TApplication::Platform {
  std::unique_ptr<QApplication> app;  // none when someone else made it
  std::unique_ptr<vcl_qt::CloseRoutes> routes;
  ~Platform() { routes.reset(); }  // before the QApplication goes
};

TApplication::TApplication(int argc, char** argv)
    : TComponent(nullptr),
      argc_(argc),
      argv_(argv),
      title_(TitleFromProgram(argc, argv)),
      platform_(std::make_unique<Platform>()),
      previous_(Application) {
  Application = this;
}

TApplication::~TApplication() {
  DestroyComponents();
  platform_.reset();
  if (Application == this) {
    Application = previous_;
  }
}

void TApplication::Initialize() {
  if (QApplication::instance() != nullptr) {
    return;
  }
  // The desktop's fonts, palette and style are not the window's: its layout is fixed.
  QGuiApplication::setDesktopSettingsAware(false);
  // A desktop's theme plugin (qt6ct, KDE's) would still set its own style
  // from the event loop and have the look swapped back under widgets that
  // hold the old one: the generic theme, which takes nothing from the desktop.
  qputenv("QT_QPA_PLATFORMTHEME", "generic");
  qunsetenv("QT_STYLE_OVERRIDE");
  platform_->app = std::make_unique<QApplication>(argc_, argv_);
  QApplication::setQuitOnLastWindowClosed(false);
  vcl_qt::KeepLook();
  platform_->routes = std::make_unique<vcl_qt::CloseRoutes>();
}

bool TApplication::SetIcon(const std::string& name) {
  Initialize();
  const QString path = QStringLiteral(":/vcl/icons/%1.png").arg(QString::fromStdString(name));
  if (!QFile::exists(path)) {
    return false;
  }
  QApplication::setWindowIcon(QIcon(path));
  return true;
}

void TApplication::PostDeliverClose() {
  if (QCoreApplication::instance() == nullptr) {
    return;
  }
  QMetaObject::invokeMethod(
      QCoreApplication::instance(),
      [] {
        if (Application != nullptr) {
          Application->DeliverClose();
        }
      },
      Qt::QueuedConnection);
}

void TScreen::SetCursor(TCursor cursor) {
  if (cursor == cursor_ || QApplication::instance() == nullptr) {
    return;
  }
  cursor_ = cursor;
  if (cursor == crHourGlass) {
    QApplication::setOverrideCursor(Qt::WaitCursor);
  } else {
    QApplication::restoreOverrideCursor();
  }
  vcl_qt::FlushDisplay();
}

void TApplication::Run() {
  Initialize();
  if (terminated_) {
    return;
  }
  if (mainForm_ != nullptr) {
    mainForm_->Show();
  }
  if (!terminated_) {
    running_ = true;
    QApplication::exec();
    running_ = false;
    // The loop ended from outside (the desktop session ends): a close that waits runs now.
    DeliverClose();
  }
}

void TApplication::Terminate() {
  terminated_ = true;
  // Only a running loop is told: Qt would otherwise make every later modal
  // box return at once. Run, not yet running, sees terminated_ and returns.
  if (running_) {
    QCoreApplication::exit(0);
  }
}

void TApplication::ProcessMessages() {
  QCoreApplication::processEvents();
}

void TApplication::ShowException(const std::exception& error) {
  std::string text = error.what();
  // The report ends its text with a full stop.
  if (!text.empty() && static_cast<unsigned char>(text.back()) > '.') {
    text += '.';
  }
  if (QApplication::instance() == nullptr) {
    Initialize();
  }
  const TEventScope scope;
  QMessageBox box(QMessageBox::Critical, QString::fromStdString(title_), QString::fromStdString(text),
                  QMessageBox::Ok);
  box.setTextFormat(Qt::PlainText);
  vcl_qt::ApplyLook(box);
  box.exec();
}
