// Labels, group boxes, edits, buttons and combo boxes as Qt widgets.

#include "vcl/StdCtrls.h"

#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QValidator>

#include "vcl/qt/QtPeer.h"

using vcl_qt::FromUtf8;
using vcl_qt::ToUtf8;

namespace {

// ---- TLabel, TGroupBox

Qt::Alignment LabelAlignment(TAlignment alignment) {
  switch (alignment) {
    case taCenter:
      return Qt::AlignHCenter | Qt::AlignTop;
    case taRightJustify:
      return Qt::AlignRight | Qt::AlignTop;
    case taLeftJustify:
      break;
  }
  return Qt::AlignLeft | Qt::AlignTop;
}

// ---- TEdit

// Guards what the operator types, pastes or drops. The line edit validates
// the whole new text after every change and undoes a change found invalid;
// the guard compares it with the text before the change to find what came in.
class EditGuard : public QValidator {
 public:
  EditGuard(QObject* parent, const TEdit& edit) : QValidator(parent), edit_(edit) {}

  void SetLimit(int limit) { limit_ = limit; }

  // While set, the text is the program's and taken as it is.
  void SetProgramText(bool on) { programText_ = on; }
  void Remember(const QString& text) { before_ = text; }

  State validate(QString& input, int& pos) const override {
    if (programText_) {
      return Acceptable;
    }
    const qsizetype shorter = std::min(before_.size(), input.size());
    qsizetype prefix = 0;
    while (prefix < shorter && before_[prefix] == input[prefix]) {
      ++prefix;
    }
    qsizetype suffix = 0;
    while (suffix < shorter - prefix &&
           before_[before_.size() - 1 - suffix] == input[input.size() - 1 - suffix]) {
      ++suffix;
    }
    const QString inserted = input.mid(prefix, input.size() - prefix - suffix);
    for (const QChar c : inserted) {
      if (!edit_.MayType(c.unicode())) {
        return Invalid;  // refused whole: nothing is ever replaced
      }
    }
    const qsizetype limit = limit_;
    // A text the program set longer than the limit may still be shortened.
    if (limit == 0 || input.size() <= limit || input.size() < before_.size()) {
      return Acceptable;
    }
    // As much of what came in as fits: a paste is cut to the room left.
    const qsizetype room = limit - (input.size() - inserted.size());
    if (room <= 0) {
      return Invalid;
    }
    input = input.left(prefix) + inserted.left(room) + input.right(suffix);
    pos = static_cast<int>(prefix + room);
    return Acceptable;
  }

 private:
  const TEdit& edit_;
  int limit_ = 0;  // 0: none
  QString before_;
  bool programText_ = false;
};

// ---- TButton

// A push button that Enter and the keypad's Enter press as Space does.
class ButtonWidget : public QPushButton {
 protected:
  void keyPressEvent(QKeyEvent* event) override {
    const int key = event->key();
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    if ((key == Qt::Key_Return || key == Qt::Key_Enter) && modifiers == Qt::NoModifier) {
      if (!event->isAutoRepeat()) {
        click();
      }
      event->accept();
      return;
    }
    QPushButton::keyPressEvent(event);
  }
};

// ---- TComboBox

// Items drawn at the combo box's item height.
class ItemHeightDelegate : public QStyledItemDelegate {
 public:
  ItemHeightDelegate(QObject* parent, int height) : QStyledItemDelegate(parent), height_(height) {}
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    QSize size = QStyledItemDelegate::sizeHint(option, index);
    size.setHeight(height_);
    return size;
  }
  int Height() const { return height_; }

 private:
  int height_;
};

// A combo box that makes its parts when they are first needed: the line
// edit of an editable box when the box is about to be shown (a box made
// editable and then a list only would make one for nothing), and the list
// that drops down, with its items' height, when it first drops down.
class ComboWidget : public QComboBox {
 public:
  void SetEditable(bool editable) {
    editable_ = editable;
    if (testAttribute(Qt::WA_WState_Polished)) {
      setEditable(editable);
    }
  }
  void SetItemHeight(int height) {
    itemHeight_ = height;
    if (delegate_ != nullptr) {
      ShowItemHeight();
    }
  }
  void showPopup() override {
    ShowItemHeight();
    QComboBox::showPopup();
  }

 protected:
  bool event(QEvent* event) override {
    if (event->type() == QEvent::Polish) {
      setEditable(editable_);
    }
    return QComboBox::event(event);
  }

 private:
  void ShowItemHeight() {
    if (itemHeight_ <= 0 || (delegate_ != nullptr && delegate_->Height() == itemHeight_)) {
      return;
    }
    delegate_ = new ItemHeightDelegate(this, itemHeight_);
    setItemDelegate(delegate_);  // the box deletes the delegate it had
  }

  bool editable_ = false;
  int itemHeight_ = 0;
  ItemHeightDelegate* delegate_ = nullptr;
};

class LabelPeer : public QtPeerOf<TLabelPeer> {
 public:
  LabelPeer() : QtPeerOf(new QLabel) {
    Label()->setTextFormat(Qt::PlainText);
    Label()->setAlignment(LabelAlignment(taLeftJustify));
  }
  void SetText(const std::string& text) override {
    QString shown = FromUtf8(text);
    shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    Label()->setText(shown);
  }
  void SetAlignment(TAlignment alignment) override { Label()->setAlignment(LabelAlignment(alignment)); }

 private:
  QLabel* Label() const { return static_cast<QLabel*>(Widget()); }
};

class GroupBoxPeer : public QtPeerOf<TControlPeer> {
 public:
  GroupBoxPeer() : QtPeerOf(new QGroupBox) {}
  void SetText(const std::string& text) override {
    static_cast<QGroupBox*>(Widget())->setTitle(FromUtf8(text));
  }
};

class EditPeer : public QtPeerOf<TEditPeer> {
 public:
  explicit EditPeer(TEdit& edit) : QtPeerOf(new QLineEdit) {
    QLineEdit* line = Line();
    guard_ = new EditGuard(line, edit);
    line->setValidator(guard_);
    QObject::connect(line, &QLineEdit::textChanged, guard_,
                     [guard = guard_](const QString& text) { guard->Remember(text); });
    QObject::connect(line, &QLineEdit::inputRejected, line, [] { QApplication::beep(); });
    // textEdited comes from the operator's changes only: setText runs nothing.
    QObject::connect(line, &QLineEdit::textEdited, line,
                     [&edit](const QString&) { TPeerEvents::Edited(edit); });
  }
  void SetMaxLength(int maxLength) override { guard_->SetLimit(maxLength); }
  std::string Text() const override { return ToUtf8(Line()->text()); }
  void SetText(const std::string& text) override {
    guard_->SetProgramText(true);
    Line()->setText(FromUtf8(text));
    guard_->SetProgramText(false);
    guard_->Remember(Line()->text());
  }

 private:
  QLineEdit* Line() const { return static_cast<QLineEdit*>(Widget()); }
  EditGuard* guard_;
};

class ButtonPeer : public QtPeerOf<TControlPeer> {
 public:
  explicit ButtonPeer(TButton& button) : QtPeerOf(new ButtonWidget) {
    auto* widget = static_cast<QPushButton*>(Widget());
    widget->setAutoDefault(false);
    QObject::connect(widget, &QPushButton::clicked, widget, [&button] { TPeerEvents::Clicked(button); });
  }
  void SetText(const std::string& text) override {
    static_cast<QPushButton*>(Widget())->setText(FromUtf8(text));
  }
};

class ComboBoxPeer : public QtPeerOf<TComboBoxPeer> {
 public:
  explicit ComboBoxPeer(TComboBox& combo) : QtPeerOf(new ComboWidget) {
    // activated comes from the operator's choices only: a choice made by the program runs nothing.
    QObject::connect(Box(), &QComboBox::activated, Box(), [&combo](int) { TPeerEvents::Changed(combo); });
  }
  int Count() const override { return static_cast<int>(Box()->count()); }
  std::string Item(int index) const override { return ToUtf8(Box()->itemText(index)); }
  void Add(const std::string& item) override {
    const int selected = Box()->currentIndex();
    Box()->addItem(FromUtf8(item));
    Box()->setCurrentIndex(selected);  // Qt would select the first item added
  }
  void Clear() override { Box()->clear(); }
  int Selected() const override { return Box()->currentIndex(); }
  void Select(int index) override { Box()->setCurrentIndex(index); }
  void SetStyle(TComboBoxStyle style) override { Box()->SetEditable(style == csDropDown); }
  void SetItemHeight(int height) override { Box()->SetItemHeight(height); }
  void ShowHints(const std::vector<std::string>& hints) override {
    for (int i = 0; i < Box()->count(); ++i) {
      const auto index = static_cast<std::size_t>(i);
      if (index < hints.size() && !hints[index].empty()) {
        Box()->setItemData(i, FromUtf8(hints[index]), Qt::ToolTipRole);
      } else {
        Box()->setItemData(i, QVariant(), Qt::ToolTipRole);
      }
    }
  }

 private:
  ComboWidget* Box() const { return static_cast<ComboWidget*>(Widget()); }
};

}  // namespace

std::unique_ptr<TLabelPeer> vcl_platform::MakePeer(TLabel&) {
  return std::make_unique<LabelPeer>();
}

std::unique_ptr<TControlPeer> vcl_platform::MakePeer(TGroupBox&) {
  return std::make_unique<GroupBoxPeer>();
}

std::unique_ptr<TEditPeer> vcl_platform::MakePeer(TEdit& edit) {
  return std::make_unique<EditPeer>(edit);
}

std::unique_ptr<TControlPeer> vcl_platform::MakePeer(TButton& button) {
  return std::make_unique<ButtonPeer>(button);
}

std::unique_ptr<TComboBoxPeer> vcl_platform::MakePeer(TComboBox& combo) {
  return std::make_unique<ComboBoxPeer>(combo);
}
