#pragma once
// What the Qt files of the form library share beyond the peers: the
// window's own look, the display connection, and the routes by which the
// desktop and the system ask the application to close.

#include <QWidget>
#include <csignal>
#include <memory>
#include <string>
#include <string_view>

class TForm;

namespace vcl_qt {

// The form whose window widget is, or nullptr.
TForm* FormOf(QWidget* widget);

// Sets the library's style, palette and font on the application, and keeps
// them there whatever a desktop theme sets later. Needs the QApplication.
void KeepLook();
// Gives a top-level widget made outside the forms (a message box) the same look.
void ApplyLook(QWidget& widget);

// Reads the font configuration on a thread of its own, while the
// application starts; the wait is over once it is read. Before any text is
// measured, the application waits; it waits before it ends, too.
void StartReadingFontConfig();
void WaitForFontConfig();

// Whether the window goes to a Wayland compositor (vcl/qt/Wayland.cpp).
// platform is QT_QPA_PLATFORM's name, "" when unset. kNotWayland: the X
// display decides; kOpens: a window can open there; kFails: it cannot, and
// why says so in one line. With no platform set it sets QT_QPA_PLATFORM to
// what it checked, so that Qt never aborts on a platform that cannot start.
enum class WaylandChoice { kNotWayland, kOpens, kFails };
WaylandChoice ChooseWayland(std::string_view platform, std::string& why);

// On Wayland, has every read that Qt's reader threads were handed end
// (vcl/qt/Wayland.cpp says why). Called after the last event was processed,
// right before the QApplication goes; nothing on X.
void SettleWayland();

// Closes the connection by which DisplayAvailable found the display, once
// the application holds its own.
void ReleaseDisplayProbe();

// Sends what waits for the display now (a cursor change, a repaint).
void FlushDisplay();

// Routes a termination signal (SIGTERM, SIGINT, SIGHUP), the end of the
// desktop session, and a window manager's close request for a form that a
// modal box blocks, to the application as a request to close its main form.
// Undone when the object goes; needs the QApplication.
class CloseRoutes {
 public:
  CloseRoutes();
  ~CloseRoutes();

 private:
  struct State;
  std::unique_ptr<State> state_;
};

// Holds SIGTERM, SIGINT and SIGHUP back from the calling thread while it
// lives, and so from every thread started meanwhile, which keeps its mask:
// made before the QApplication, Qt's threads (Wayland's reader threads among
// them) never take one, and only the main thread runs CloseRoutes' handler.
class HeldSignals {
 public:
  HeldSignals();
  ~HeldSignals();  // the calling thread's mask as it was
  HeldSignals(const HeldSignals&) = delete;
  HeldSignals& operator=(const HeldSignals&) = delete;

 private:
  sigset_t before_{};
};

}  // namespace vcl_qt
