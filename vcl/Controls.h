#pragma once
// Controls: a rectangle in its parent, and controls that hold other controls.
//
// Every control owns one platform widget, its peer (vcl/Peers.h), which the
// platform's files make (vcl/qt/, vcl/win32/). Properties are kept in the
// control and pushed to the peer when set, so the getters read the control's
// own values. Positions are left and top within the parent's client area, in
// pixels.

#include <memory>
#include <string>
#include <vector>

#include "vcl/Classes.h"

class TControlPeer;  // the platform's widget of one control
class TWinControl;

class TControl : public TComponent {
 public:
  ~TControl() override;

  TWinControl* Parent() const { return parent_; }
  // Moves the control into parent (nullptr: out of every parent); the control
  // then shows inside it, above the controls already there.
  void SetParent(TWinControl* parent);

  int Left() const { return left_; }
  int Top() const { return top_; }
  int Width() const { return width_; }
  int Height() const { return height_; }
  void SetLeft(int left) { SetBounds(left, top_, width_, height_); }
  void SetTop(int top) { SetBounds(left_, top, width_, height_); }
  void SetWidth(int width) { SetBounds(left_, top_, width, height_); }
  void SetHeight(int height) { SetBounds(left_, top_, width_, height); }
  virtual void SetBounds(int left, int top, int width, int height);

  bool Enabled() const { return enabled_; }
  void SetEnabled(bool enabled);
  bool Visible() const { return visible_; }
  void SetVisible(bool visible);

  // Draws the control and the controls inside it now, before returning, so
  // that a change shows even while no message loop runs.
  void Repaint();

  TControlPeer& Peer() const { return *peer_; }

 protected:
  TControl(TComponent* owner, std::unique_ptr<TControlPeer> peer);

 private:
  std::unique_ptr<TControlPeer> peer_;
  TWinControl* parent_ = nullptr;
  int left_ = 0;
  int top_ = 0;
  int width_ = 0;
  int height_ = 0;
  bool enabled_ = true;
  bool visible_ = true;
};

// A control that can hold controls and take the keyboard focus.
class TWinControl : public TControl {
 public:
  ~TWinControl() override;

  int ControlCount() const { return static_cast<int>(controls_.size()); }
  TControl* Control(int index) const { return controls_.at(static_cast<std::size_t>(index)); }

  // The place in the parent's tab order, counted from 0; -1 without a parent.
  int TabOrder() const;
  // Moves the control to that place; the controls behind it move one down.
  void SetTabOrder(int order);
  bool TabStop() const { return tabStop_; }
  void SetTabStop(bool tabStop);

  // The controls that Tab visits, in order: tab stops in tab order, each
  // holder's controls taking its place.
  std::vector<TWinControl*> TabChain() const;

  // Gives the keyboard focus to this control.
  void SetFocus();
  bool Focused() const;

 protected:
  TWinControl(TComponent* owner, std::unique_ptr<TControlPeer> peer, bool tabStop);
  // The tab order changed somewhere below the form; the form updates its peer.
  virtual void TabOrderChanged();

 private:
  friend class TControl;
  void Insert(TControl* control);
  void Remove(TControl* control);
  void AppendTabChain(std::vector<TWinControl*>& chain) const;

  std::vector<TControl*> controls_;
  std::vector<TWinControl*> tabList_;
  bool tabStop_;
};
