#pragma once
// The standard controls: labels, group boxes, one-line edits, push buttons, combo boxes.
// Texts are UTF-8.

#include <functional>
#include <memory>
#include <string>

#include "vcl/Controls.h"

class TComboBoxPeer;

class TLabel : public TControl {
 public:
  explicit TLabel(TComponent* owner);

  // Lines are separated by "\r\n" (or "\n").
  const std::string& Caption() const { return caption_; }
  void SetCaption(const std::string& caption);
  TAlignment Alignment() const { return alignment_; }
  void SetAlignment(TAlignment alignment);

 private:
  std::string caption_;
  TAlignment alignment_ = taLeftJustify;
};

class TGroupBox : public TWinControl {
 public:
  explicit TGroupBox(TComponent* owner);

  const std::string& Caption() const { return caption_; }
  void SetCaption(const std::string& caption);

 private:
  std::string caption_;
};

// Whether a character (a UTF-16 unit) may go into an edit, by the program's own rule.
using TCharFilter = std::function<bool(char16_t c)>;

// A one-line edit. What the operator types or pastes is held to MaxLength
// characters, and a control character, half of a surrogate pair or a
// character the edit's filter refuses is refused (a paste with one such
// character is refused whole), never replaced. A text set by the program is
// taken as it is, however long. OnChange runs when the operator changes the
// text (typing, pasting, cutting, deleting, undoing); a text set by the
// program runs nothing.
class TEdit : public TWinControl {
 public:
  explicit TEdit(TComponent* owner);

  std::string Text() const;
  void SetText(const std::string& text);
  // 0 means no limit.
  int MaxLength() const { return maxLength_; }
  void SetMaxLength(int maxLength);
  // None: every character that is not a control character or half of a surrogate pair.
  void SetCharFilter(TCharFilter filter) { charFilter_ = std::move(filter); }
  // Whether the operator may put the character into the edit.
  bool MayType(char16_t c) const;
  const TNotifyEvent& OnChange() const { return onChange_; }
  void SetOnChange(TNotifyEvent handler) { onChange_ = std::move(handler); }

 private:
  int maxLength_ = 0;
  TCharFilter charFilter_;
  TNotifyEvent onChange_;
};

class TButton : public TWinControl {
 public:
  explicit TButton(TComponent* owner);

  const std::string& Caption() const { return caption_; }
  void SetCaption(const std::string& caption);
  const TNotifyEvent& OnClick() const { return onClick_; }
  void SetOnClick(TNotifyEvent handler) { onClick_ = std::move(handler); }
  // Presses the button as the operator would: an enabled button runs OnClick.
  void Click();

 private:
  std::string caption_;
  TNotifyEvent onClick_;
};

enum TComboBoxStyle : uint8_t { csDropDown, csDropDownList };

// A combo box. OnChange runs when the operator chooses an item; setting
// ItemIndex from the program does not run it.
class TComboBox : public TWinControl {
 public:
  explicit TComboBox(TComponent* owner);
  ~TComboBox() override;

  void SetStyle(TComboBoxStyle style);
  int ItemHeight() const { return itemHeight_; }
  void SetItemHeight(int itemHeight);
  TStrings& Items() const { return *items_; }
  // -1 when no item is selected.
  int ItemIndex() const;
  void SetItemIndex(int index);
  // The selected item's text; empty when none is selected.
  std::string Text() const;
  // The hint shown for the item (the item's tooltip); an index outside the
  // items is ignored. Hints stay with their index until Items().Clear().
  void SetItemHint(int index, const std::string& hint);
  std::string ItemHint(int index) const;
  const TNotifyEvent& OnChange() const { return onChange_; }
  void SetOnChange(TNotifyEvent handler) { onChange_ = std::move(handler); }

 private:
  TComboBoxPeer& ComboPeer() const;

  TComboBoxStyle style_ = csDropDown;
  int itemHeight_ = 0;
  std::unique_ptr<TStrings> items_;
  TNotifyEvent onChange_;
};
