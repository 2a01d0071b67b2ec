// Controls over Qt widgets: geometry, enabling, visibility, parents, focus.

#include "vcl/Controls.h"

#include "vcl/qt/QtPeer.h"
#include "vcl/qt/QtPlatform.h"

TControl::TControl(TComponent* owner, std::unique_ptr<TControlPeer> peer)
    : TComponent(owner), peer_(std::move(peer)) {}

TControl::~TControl() {
  // The widget goes with the peer, and Qt takes it out of its parent widget.
  if (parent_ != nullptr) {
    parent_->Remove(this);
    parent_ = nullptr;
  }
}

void TControl::SetParent(TWinControl* parent) {
  if (parent == parent_) {
    return;
  }
  if (parent_ != nullptr) {
    parent_->Remove(this);
  }
  parent_ = parent;
  QWidget* widget = QtWidget(*this);
  widget->setParent(parent_ != nullptr ? QtWidget(*parent_) : nullptr);
  widget->setGeometry(left_, top_, width_, height_);
  if (parent_ != nullptr) {
    widget->setVisible(visible_);  // setParent hides the widget
    parent_->Insert(this);
  }
}

void TControl::SetBounds(int left, int top, int width, int height) {
  left_ = left;
  top_ = top;
  width_ = width < 0 ? 0 : width;
  height_ = height < 0 ? 0 : height;
  QtWidget(*this)->setGeometry(left_, top_, width_, height_);
}

void TControl::SetEnabled(bool enabled) {
  enabled_ = enabled;
  QtWidget(*this)->setEnabled(enabled);
}

void TControl::SetVisible(bool visible) {
  visible_ = visible;
  // A control out of every parent stays hidden: shown, it would be a window of its own.
  if (parent_ != nullptr) {
    QtWidget(*this)->setVisible(visible);
  }
}

void TControl::Repaint() {
  QtWidget(*this)->repaint();
  vcl_qt::FlushDisplay();
}

TWinControl::TWinControl(TComponent* owner, std::unique_ptr<TControlPeer> peer, bool tabStop)
    : TControl(owner, std::move(peer)), tabStop_(tabStop) {}

void TWinControl::SetTabStop(bool tabStop) {
  tabStop_ = tabStop;
  QWidget* widget = QtWidget(*this);
  if (widget->focusPolicy() != Qt::NoFocus) {
    widget->setFocusPolicy(tabStop ? Qt::StrongFocus : Qt::ClickFocus);
  }
  TabOrderChanged();
}

void TWinControl::SetFocus() {
  QtWidget(*this)->setFocus(Qt::OtherFocusReason);
}

bool TWinControl::Focused() const {
  return QtWidget(*this)->hasFocus();
}
