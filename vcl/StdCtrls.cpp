// Labels, group boxes, edits, buttons and combo boxes: their properties,
// pushed to their peers, and the combo box's items.

#include "vcl/StdCtrls.h"

#include <algorithm>
#include <stdexcept>

#include "vcl/Forms.h"
#include "vcl/Peers.h"

namespace {

// A combo box's items as its widget holds them, with their hints beside.
class ComboItems : public TStrings {
 public:
  explicit ComboItems(TComboBoxPeer& peer) : peer_(peer) {}
  int Count() const override { return peer_.Count(); }
  // Checks against the widget's current count, as no copy of the items is kept here: with three
  // items, 0 to 2 pass and 3 throws.
  std::string Strings(int index) const override {
    if (index < 0 || index >= Count()) {
      throw std::out_of_range("TComboBox item index out of range");
    }
    return peer_.Item(index);
  }
  void Add(const std::string& text) override { peer_.Add(text); }
  void Clear() override {
    peer_.Clear();
    // Hints go by index alone, so those left behind would attach themselves to whatever items are
    // added next.
    hints.clear();
    peer_.ShowHints(hints);
  }

  std::vector<std::string> hints;  // by index; shorter when the last items have none

 private:
  TComboBoxPeer& peer_;
};

}  // namespace

// ---- TLabel

TLabel::TLabel(TComponent* owner) : TControl(owner, vcl_platform::MakePeer(*this)) {}

void TLabel::SetCaption(const std::string& caption) {
  caption_ = caption;
  Peer().SetText(caption);
}

void TLabel::SetAlignment(TAlignment alignment) {
  alignment_ = alignment;
  // The downcast holds because the constructor took this peer from the TLabel factory, which
  // returns a TLabelPeer.
  static_cast<TLabelPeer&>(Peer()).SetAlignment(alignment);
}

// ---- TGroupBox

TGroupBox::TGroupBox(TComponent* owner) : TWinControl(owner, vcl_platform::MakePeer(*this), false) {}

void TGroupBox::SetCaption(const std::string& caption) {
  caption_ = caption;
  Peer().SetText(caption);
}

// ---- TEdit

TEdit::TEdit(TComponent* owner) : TWinControl(owner, vcl_platform::MakePeer(*this), true) {}

std::string TEdit::Text() const {
  // Read from the widget on each call, since the operator may have typed since the last one; no
  // copy is kept.
  return static_cast<const TEditPeer&>(Peer()).Text();
}

void TEdit::SetText(const std::string& text) {
  Peer().SetText(text);
}

void TEdit::SetMaxLength(int maxLength) {
  // A negative length becomes 0, which means no limit.
  maxLength_ = std::max(maxLength, 0);
  static_cast<TEditPeer&>(Peer()).SetMaxLength(maxLength_);
}

bool TEdit::MayType(char16_t c) const {
  // A one-line edit holds no control characters; half of a surrogate pair is no character at all.
  if ((c >= 0xD800 && c <= 0xDFFF) || c < 0x20 || (c >= 0x7F && c <= 0x9F)) {
    return false;
  }
  // The filter can only narrow the rule: a tab (0x09) has been refused above before the filter is
  // asked.
  return !charFilter_ || charFilter_(c);
}

// ---- TButton

TButton::TButton(TComponent* owner) : TWinControl(owner, vcl_platform::MakePeer(*this), true) {}

void TButton::SetCaption(const std::string& caption) {
  caption_ = caption;
  Peer().SetText(caption);
}

void TButton::Click() {
  // Usable also covers the widgets around the button, so one that is itself enabled but sits in a
  // disabled group box runs nothing.
  if (Enabled() && Peer().Usable()) {
    FireEvent(onClick_, this);
  }
}

// ---- TComboBox

TComboBox::TComboBox(TComponent* owner)
    : TWinControl(owner, vcl_platform::MakePeer(*this), true),
      items_(std::make_unique<ComboItems>(static_cast<TComboBoxPeer&>(Peer()))) {
  SetStyle(style_);
}

TComboBox::~TComboBox() = default;

TComboBoxPeer& TComboBox::ComboPeer() const {
  return static_cast<TComboBoxPeer&>(Peer());
}

void TComboBox::SetStyle(TComboBoxStyle style) {
  style_ = style;
  ComboPeer().SetStyle(style);
  SetBounds(Left(), Top(), Width(), Height());
}

void TComboBox::SetItemHeight(int itemHeight) {
  itemHeight_ = itemHeight;
  // Zero or less is kept in the field but not passed on to the peer.
  if (itemHeight > 0) {
    ComboPeer().SetItemHeight(itemHeight);
  }
  SetBounds(Left(), Top(), Width(), Height());
}

int TComboBox::ItemIndex() const {
  return ComboPeer().Selected();
}

void TComboBox::SetItemIndex(int index) {
  // An index outside the items clears the selection: with three items, both 3 and -7 become -1.
  ComboPeer().Select(index >= 0 && index < items_->Count() ? index : -1);
}

std::string TComboBox::Text() const {
  const int index = ItemIndex();
  // Strings throws on -1, so no selection has to be answered here.
  return index >= 0 ? items_->Strings(index) : std::string();
}

void TComboBox::SetItemHint(int index, const std::string& hint) {
  if (index < 0 || index >= items_->Count()) {
    return;
  }
  auto& hints = static_cast<ComboItems&>(*items_).hints;
  // The list only grows: with one hint held, setting index 3 makes it four long, and 1 and 2 stay
  // empty.
  if (static_cast<std::size_t>(index) >= hints.size()) {
    hints.resize(static_cast<std::size_t>(index) + 1);
  }
  hints[static_cast<std::size_t>(index)] = hint;
  ComboPeer().ShowHints(hints);
}

std::string TComboBox::ItemHint(int index) const {
  const auto& hints = static_cast<const ComboItems&>(*items_).hints;
  // The sign is tested before the cast, which would turn -1 into a huge index.
  return index >= 0 && static_cast<std::size_t>(index) < hints.size() ? hints[static_cast<std::size_t>(index)]
                                                                      : std::string();
}

void TPeerEvents::Clicked(TButton& button) {
  // Through Click, so that a press reported by the widget meets the same enabled check as one made
  // by the program.
  button.Click();
}

void TPeerEvents::Changed(TComboBox& combo) {
  FireEvent(combo.OnChange(), &combo);
}

void TPeerEvents::Edited(TEdit& edit) {
  FireEvent(edit.OnChange(), &edit);
}
