#pragma once
// The roots of the form library: objects, components that own components,
// notify events and string lists.
//
// A component is owned by the component passed to its constructor and is
// destroyed with it, newest first, so that a control always goes before the
// control it sits in when both have the same owner.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class TObject {
 public:
  TObject() = default;
  TObject(const TObject&) = delete;
  TObject& operator=(const TObject&) = delete;
  virtual ~TObject() = default;
};

// An event handler; called with the object that raised the event.
using TNotifyEvent = std::function<void(TObject* sender)>;

enum TAlignment : uint8_t { taLeftJustify, taRightJustify, taCenter };

class TComponent : public TObject {
 public:
  explicit TComponent(TComponent* owner);
  ~TComponent() override;

  const std::string& Name() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }

  int ComponentCount() const { return static_cast<int>(components_.size()); }
  TComponent* Component(int index) const { return components_.at(static_cast<std::size_t>(index)); }
  // The owned component of that name, or nullptr.
  TComponent* FindComponent(const std::string& name) const;

 protected:
  // Destroys the owned components, newest first.
  void DestroyComponents();

 private:
  TComponent* owner_;
  std::string name_;
  std::vector<TComponent*> components_;
};

// A list of texts shown by a control; each control provides its own.
class TStrings : public TObject {
 public:
  virtual int Count() const = 0;
  // The text at index; throws std::out_of_range outside 0 .. Count() - 1.
  virtual std::string Strings(int index) const = 0;
  virtual void Add(const std::string& text) = 0;
  virtual void Clear() = 0;
};
