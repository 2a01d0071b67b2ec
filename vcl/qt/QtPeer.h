#pragma once
// The Qt side of a control: the one widget it owns. Included by the Qt
// files of the form library and by tests that look at the live widgets.

#include <QPointer>
#include <QWidget>

#include "vcl/Controls.h"

class TForm;

struct TControlPeer {
  explicit TControlPeer(QWidget* peerWidget) : widget(peerWidget) {}
  TControlPeer(const TControlPeer&) = delete;
  TControlPeer& operator=(const TControlPeer&) = delete;
  // The widget may already be gone with a parent widget that Qt deleted.
  ~TControlPeer() { delete widget.data(); }

  QPointer<QWidget> widget;

  // The form's window events, passed on to the form and the application.
  static void Activated(TForm& form);
  static bool CloseAsked(TForm& form);  // true: the window closes now
  static void Closed(TForm& form);
  // The platform asks the form to close from elsewhere (a signal, the session's end).
  static void CloseRequested(TForm& form);
  // The form whose window widget is, or nullptr.
  static TForm* FormOf(QWidget* widget);
};

// The widget of a control.
inline QWidget* QtWidget(const TControl& control) {
  return control.Peer().widget.data();
}

// The widget of a control as its own Qt class.
template <class W>
W* QtWidgetAs(const TControl& control) {
  return static_cast<W*>(QtWidget(control));
}
