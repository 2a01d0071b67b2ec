// What every platform shares: ownership of components, and the lists of
// controls and tab stops that each holder keeps.

#include <algorithm>

#include "vcl/Controls.h"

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

TWinControl::~TWinControl() {
  // Controls owned elsewhere outlive their holder: take them out first.
  while (!controls_.empty()) {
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
    if (!control->tabList_.empty()) {
      control->AppendTabChain(chain);
    } else if (control->TabStop()) {
      chain.push_back(control);
    }
  }
}

void TWinControl::TabOrderChanged() {
  if (Parent() != nullptr) {
    Parent()->TabOrderChanged();
  }
}
