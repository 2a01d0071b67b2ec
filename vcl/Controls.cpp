// Components and controls: ownership, the lists of controls and tab stops
// that each holder keeps, and every property, pushed to the peer when set.

#include "vcl/Controls.h"

#include <algorithm>

#include "vcl/Peers.h"

TComponent::TComponent(TComponent* owner) : owner_(owner) {
  if (owner_ != nullptr) {
    owner_->components_.push_back(this);
  }
}

TComponent::~TComponent() {
  DestroyComponents();
  if (owner_ != nullptr) {
    std::erase(owner_->components_, this);
  }
}

void TComponent::DestroyComponents() {
  // The last entry is read afresh each turn, so a destructor that deletes other components of the
  // same owner leaves no stale pointer here.
  while (!components_.empty()) {
    delete components_.back();  // its destructor takes it off the list
  }
}

TComponent* TComponent::FindComponent(const std::string& name) const {
  for (TComponent* component : components_) {
    if (component->Name() == name) {
      return component;
    }
  }
  return nullptr;
}

// ---- TControl

TControl::TControl(TComponent* owner, std::unique_ptr<TControlPeer> peer)
    : TComponent(owner), peer_(std::move(peer)) {}

TControl::~TControl() {
  if (parent_ != nullptr) {
    parent_->Remove(this);
    parent_ = nullptr;
    // Out of the parent's widget first: the parent's may go before this one.
    peer_->SetParent(nullptr);
  }
}

void TControl::SetParent(TWinControl* parent) {
  if (parent == parent_) {
    return;
  }
  if (parent_ != nullptr) {
    // The old holder drops the control before parent_ changes, so the tab order it reports upwards
    // no longer contains it.
    parent_->Remove(this);
  }
  parent_ = parent;
  peer_->SetParent(parent_ != nullptr ? parent_->peer_.get() : nullptr);
  peer_->SetBounds({left_, top_, width_, height_});
  if (parent_ != nullptr) {
    // A visibility set while the control had no parent was only stored, so it reaches the peer
    // here.
    peer_->SetVisible(visible_);
    // Inserted last: this reports the new tab order up to the form, whose peer then gets a control
    // whose own peer already has its parent.
    parent_->Insert(this);
  }
}

void TControl::SetBounds(int left, int top, int width, int height) {
  left_ = left;
  top_ = top;
  // A negative size is kept as 0, so SetWidth(-5) makes Width() return 0.
  width_ = std::max(width, 0);
  height_ = std::max(height, 0);
  peer_->SetBounds({left_, top_, width_, height_});
}

void TControl::SetEnabled(bool enabled) {
  enabled_ = enabled;
  peer_->SetEnabled(enabled);
}

void TControl::SetVisible(bool visible) {
  visible_ = visible;
  // A control out of every parent stays hidden: shown, it would be a window of its own.
  if (parent_ != nullptr) {
    peer_->SetVisible(visible);
  }
}

void TControl::Repaint() {
  peer_->Repaint();
}

// ---- TWinControl

TWinControl::TWinControl(TComponent* owner, std::unique_ptr<TControlPeer> peer, bool tabStop)
    : TControl(owner, std::move(peer)), tabStop_(tabStop) {
  Peer().SetTabStop(tabStop);
}

void TWinControl::SetTabStop(bool tabStop) {
  tabStop_ = tabStop;
  Peer().SetTabStop(tabStop);
  TabOrderChanged();
}

void TWinControl::SetFocus() {
  Peer().SetFocus();
}

bool TWinControl::Focused() const {
  return Peer().Focused();
}

TWinControl::~TWinControl() {
  // Controls owned elsewhere outlive their holder: take them out first.
  while (!controls_.empty()) {
    // SetParent calls Remove on this holder, which shortens controls_ and so ends the loop.
    controls_.back()->SetParent(nullptr);
  }
}

void TWinControl::Insert(TControl* control) {
  controls_.push_back(control);
  if (auto* win = dynamic_cast<TWinControl*>(control)) {
    tabList_.push_back(win);
  }
  TabOrderChanged();
}

void TWinControl::Remove(TControl* control) {
  std::erase(controls_, control);
  // Compared by address, without a cast: called from ~TControl, the control has already lost its
  // TWinControl part, and dynamic_cast would give nullptr.
  std::erase(tabList_, control);
  TabOrderChanged();
}

int TWinControl::TabOrder() const {
  const TWinControl* parent = Parent();
  if (parent == nullptr) {
    return -1;
  }
  const auto& list = parent->tabList_;
  return static_cast<int>(std::find(list.begin(), list.end(), this) - list.begin());
}

void TWinControl::SetTabOrder(int order) {
  TWinControl* parent = Parent();
  if (parent == nullptr) {
    return;
  }
  auto& list = parent->tabList_;
  std::erase(list, this);
  // The control is already out of the list, so the place counts among the others: with A, B, C,
  // moving A to 2 leaves B, C and gives B, C, A. Larger orders also put it last, negative ones
  // first.
  const auto place = std::clamp(order, 0, static_cast<int>(list.size()));
  list.insert(list.begin() + place, this);
  TabOrderChanged();
}

std::vector<TWinControl*> TWinControl::TabChain() const {
  std::vector<TWinControl*> chain;
  AppendTabChain(chain);
  return chain;
}

void TWinControl::AppendTabChain(std::vector<TWinControl*>& chain) const {
  for (TWinControl* control : tabList_) {
    // A holder with window controls inside is never in the chain itself, whatever its own TabStop;
    // if none of them is a stop, it adds nothing.
    if (!control->tabList_.empty()) {
      control->AppendTabChain(chain);
    } else if (control->TabStop()) {
      chain.push_back(control);
    }
  }
}

// Each holder passes the call to its parent until TForm's override hands the whole chain to its
// peer; without a form at the top, nothing happens.
void TWinControl::TabOrderChanged() {
  if (Parent() != nullptr) {
    Parent()->TabOrderChanged();
  }
}
