#pragma once
// The Qt side of a control: the one widget it owns. Included by the Qt
// files of the form library and by tests that look at the live widgets.

#include <QPointer>
#include <QWidget>

#include "vcl/Controls.h"
#include "vcl/Peers.h"

// What every Qt peer holds: its widget, deleted with the peer. The widget
// may already be gone with a parent widget that Qt deleted.
class QtWidgetHolder {
 public:
  explicit QtWidgetHolder(QWidget* widget) : widget_(widget) {}
  QtWidgetHolder(const QtWidgetHolder&) = delete;
  QtWidgetHolder& operator=(const QtWidgetHolder&) = delete;
  virtual ~QtWidgetHolder() { delete widget_.data(); }

  QWidget* Widget() const { return widget_.data(); }

 private:
  QPointer<QWidget> widget_;
};

// A peer of the interface Peer over a widget: what every control does.
template <class Peer>
class QtPeerOf : public Peer, public QtWidgetHolder {
 public:
  explicit QtPeerOf(QWidget* widget) : QtWidgetHolder(widget) {}

  void SetParent(TControlPeer* parent) override {
    Widget()->setParent(parent != nullptr ? dynamic_cast<QtWidgetHolder&>(*parent).Widget() : nullptr);
  }
  void SetBounds(const TRect& bounds) override {
    Widget()->setGeometry(bounds.left, bounds.top, bounds.width, bounds.height);
  }
  void SetEnabled(bool enabled) override { Widget()->setEnabled(enabled); }
  bool Usable() const override { return Widget()->isEnabled(); }
  void SetVisible(bool visible) override { Widget()->setVisible(visible); }
  void SetText(const std::string&) override {}
  void Repaint() override;
  void Invalidate() override { Widget()->update(); }
  void SetTabStop(bool tabStop) override {
    // A widget that never takes the focus stays so; one that takes it by Tab keeps its policy.
    const Qt::FocusPolicy policy = Widget()->focusPolicy();
    if (policy == Qt::NoFocus) {
      return;
    }
    if (!tabStop) {
      Widget()->setFocusPolicy(Qt::ClickFocus);
    } else if ((policy & Qt::TabFocus) == 0) {
      Widget()->setFocusPolicy(Qt::StrongFocus);
    }
  }
  void SetFocus() override { Widget()->setFocus(Qt::OtherFocusReason); }
  bool Focused() const override { return Widget()->hasFocus(); }
  bool HoldsFocus() const override { return Widget()->window()->focusWidget() == Widget(); }
};

namespace vcl_qt {
// Draws the widget and its children now, and sends it to the display.
void RepaintNow(QWidget& widget);
QString FromUtf8(const std::string& text);
std::string ToUtf8(const QString& text);
}  // namespace vcl_qt

template <class Peer>
void QtPeerOf<Peer>::Repaint() {
  vcl_qt::RepaintNow(*Widget());
}

// The widget of a control.
inline QWidget* QtWidget(const TControl& control) {
  return dynamic_cast<const QtWidgetHolder&>(control.Peer()).Widget();
}

// The widget of a control as its own Qt class.
template <class W>
W* QtWidgetAs(const TControl& control) {
  return static_cast<W*>(QtWidget(control));
}
