// The ways besides a form's own close event by which the application is
// asked to close: termination signals, the end of the desktop session, and
// a window manager's close request while a modal box blocks the form (Qt
// drops that one, so it is read from the X events themselves).
//
// A signal handler may do almost nothing: it writes one byte into a pipe,
// and the message loop reads the pipe and asks for the close there. A signal
// does not wait for a message box to be answered (nobody may be at the
// screen: a session manager or a service stopping the program); the close
// waits only for the exchange under way. The window's close button under a
// box does wait: the operator is there to answer it.
//
// The signals are held back from every thread but the main one (HeldSignals):
// one taken on Qt's Wayland reader thread would break its poll and have it
// hand the main thread a read just as the program closes.

#include <fcntl.h>
#include <pthread.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <QAbstractNativeEventFilter>
#include <QApplication>
#include <QGuiApplication>
#include <QSessionManager>
#include <QSocketNotifier>
#include <array>
#include <cerrno>
#include <csignal>

#include "vcl/Forms.h"
#include "vcl/Peers.h"
#include "vcl/qt/QtPlatform.h"

namespace {

constexpr std::array<int, 3> kSignals = {SIGTERM, SIGINT, SIGHUP};

volatile std::sig_atomic_t signalPipe = -1;  // the pipe's writing end

void OnSignal(int) {
  const int saved = errno;
  const char byte = 1;
  [[maybe_unused]] const ssize_t written = ::write(signalPipe, &byte, 1);
  errno = saved;
}

void AskMainFormToClose() {
  if (Application == nullptr) {
    return;
  }
  if (TForm* form = Application->MainForm(); form != nullptr) {
    TPeerEvents::CloseRequested(*form);
  } else {
    Application->Terminate();
  }
}

// A termination signal: the program ends without waiting for a box to be answered.
void EndForSignal() {
  if (Application != nullptr) {
    TPeerEvents::EndRequested(Application->MainForm());
  }
}

xcb_atom_t Atom(xcb_connection_t* connection, const char* name) {
  const xcb_intern_atom_cookie_t cookie =
      xcb_intern_atom(connection, 0, static_cast<uint16_t>(std::char_traits<char>::length(name)), name);
  xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(connection, cookie, nullptr);
  const xcb_atom_t atom = reply != nullptr ? reply->atom : static_cast<xcb_atom_t>(XCB_ATOM_NONE);
  std::free(reply);
  return atom;
}

// A window manager's WM_DELETE_WINDOW for a form's window while a modal box is up.
class BlockedCloseFilter : public QAbstractNativeEventFilter {
 public:
  explicit BlockedCloseFilter(xcb_connection_t* connection)
      : protocols_(Atom(connection, "WM_PROTOCOLS")), deleteWindow_(Atom(connection, "WM_DELETE_WINDOW")) {}

  bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override {
    if (type != "xcb_generic_event_t") {
      return false;
    }
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    if ((event->response_type & 0x7F) != XCB_CLIENT_MESSAGE) {
      return false;
    }
    const auto* client = static_cast<const xcb_client_message_event_t*>(message);
    if (client->format != 32 || client->type != protocols_ || client->data.data32[0] != deleteWindow_) {
      return false;
    }
    QWidget* modal = QApplication::activeModalWidget();
    QWidget* target = QWidget::find(client->window);
    if (modal == nullptr || target == nullptr || target == modal) {
      return false;  // Qt hands it to the widget itself
    }
    if (TForm* form = vcl_qt::FormOf(target); form != nullptr) {
      TPeerEvents::CloseRequested(*form);
    }
    return false;
  }

 private:
  xcb_atom_t protocols_;
  xcb_atom_t deleteWindow_;
};

}  // namespace

namespace vcl_qt {

HeldSignals::HeldSignals() {
  sigset_t held;
  sigemptyset(&held);
  for (const int signal : kSignals) {
    sigaddset(&held, signal);
  }
  ::pthread_sigmask(SIG_BLOCK, &held, &before_);
}

HeldSignals::~HeldSignals() {
  ::pthread_sigmask(SIG_SETMASK, &before_, nullptr);
}

struct CloseRoutes::State {
  std::array<int, 2> pipe{-1, -1};
  QSocketNotifier* notifier = nullptr;
  std::array<struct sigaction, kSignals.size()> before{};
  BlockedCloseFilter* filter = nullptr;
};

CloseRoutes::CloseRoutes() : state_(std::make_unique<State>()) {
  if (::pipe2(state_->pipe.data(), O_CLOEXEC | O_NONBLOCK) == 0) {
    signalPipe = state_->pipe[1];
    state_->notifier = new QSocketNotifier(state_->pipe[0], QSocketNotifier::Read);
    const int readEnd = state_->pipe[0];
    QObject::connect(state_->notifier, &QSocketNotifier::activated, [readEnd] {
      char bytes[16];
      while (::read(readEnd, bytes, sizeof bytes) > 0) {
      }
      EndForSignal();
    });
    struct sigaction action {};
    action.sa_handler = OnSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (std::size_t i = 0; i < kSignals.size(); ++i) {
      ::sigaction(kSignals[i], &action, &state_->before[i]);
    }
  }
  QObject::connect(qApp, &QGuiApplication::commitDataRequest, qApp,
                   [](QSessionManager&) { AskMainFormToClose(); });
  const auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
  if (x11 != nullptr && x11->connection() != nullptr) {
    state_->filter = new BlockedCloseFilter(x11->connection());
    qApp->installNativeEventFilter(state_->filter);
  }
}

CloseRoutes::~CloseRoutes() {
  if (state_->filter != nullptr) {
    if (qApp != nullptr) {
      qApp->removeNativeEventFilter(state_->filter);
    }
    delete state_->filter;
  }
  if (state_->notifier != nullptr) {
    for (std::size_t i = 0; i < kSignals.size(); ++i) {
      ::sigaction(kSignals[i], &state_->before[i], nullptr);
    }
    signalPipe = -1;
    delete state_->notifier;
    ::close(state_->pipe[0]);
    ::close(state_->pipe[1]);
  }
}

}  // namespace vcl_qt
