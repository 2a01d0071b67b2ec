// Labels, group boxes, edits, buttons and combo boxes over Qt widgets.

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
#include <stdexcept>

#include "platform/codepage.h"
#include "vcl/Forms.h"
#include "vcl/qt/QtPeer.h"

namespace {

QString FromUtf8(const std::string& text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

std::string ToUtf8(const QString& text) {
  return text.toUtf8().toStdString();
}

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

QLabel* NewLabel() {
  auto* label = new QLabel;
  label->setTextFormat(Qt::PlainText);
  label->setAlignment(LabelAlignment(taLeftJustify));
  return label;
}

// ---- TEdit

// Whether the operator may put the character into an edit. The edits hold
// Windows-1251 text and nothing else, so a character outside it is refused
// rather than turned into another one later; a one-line edit holds no
// control characters either.
bool MayType(QChar c) {
  const char16_t u = c.unicode();
  if (c.isSurrogate() || u < 0x20 || (u >= 0x7F && u <= 0x9F)) {
    return false;
  }
  return codepage::CanEncodeCp1251(u);
}

// Guards what the operator types, pastes or drops. The line edit validates
// the whole new text after every change and undoes a change found invalid;
// the guard compares it with the text before the change to find what came in.
class EditGuard : public QValidator {
 public:
  EditGuard(QObject* parent, const TEdit& edit) : QValidator(parent), edit_(edit) {}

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
      if (!MayType(c)) {
        return Invalid;  // refused whole: nothing is ever replaced
      }
    }
    const qsizetype limit = edit_.MaxLength();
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
  QString before_;
  bool programText_ = false;
};

struct EditParts {
  QLineEdit* line;
  EditGuard* guard;
};

EditParts PartsOf(const TEdit& edit) {
  auto* line = QtWidgetAs<QLineEdit>(edit);
  return {line, static_cast<EditGuard*>(const_cast<QValidator*>(line->validator()))};
}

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

 private:
  int height_;
};

class ComboItems : public TStrings {
 public:
  explicit ComboItems(const TComboBox& combo) : combo_(combo) {}
  int Count() const override { return static_cast<int>(Box()->count()); }
  std::string Strings(int index) const override {
    if (index < 0 || index >= Count()) {
      throw std::out_of_range("TComboBox item index out of range");
    }
    return ToUtf8(Box()->itemText(index));
  }
  void Add(const std::string& text) override {
    QComboBox* box = Box();
    const int selected = box->currentIndex();
    box->addItem(FromUtf8(text));
    box->setCurrentIndex(selected);  // Qt would select the first item added; the selection stays as it was
  }
  void Clear() override { Box()->clear(); }

 private:
  QComboBox* Box() const { return QtWidgetAs<QComboBox>(combo_); }
  const TComboBox& combo_;
};

}  // namespace

TLabel::TLabel(TComponent* owner) : TControl(owner, std::make_unique<TControlPeer>(NewLabel())) {}

void TLabel::SetCaption(const std::string& caption) {
  caption_ = caption;
  QString shown = FromUtf8(caption);
  shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  QtWidgetAs<QLabel>(*this)->setText(shown);
}

void TLabel::SetAlignment(TAlignment alignment) {
  alignment_ = alignment;
  QtWidgetAs<QLabel>(*this)->setAlignment(LabelAlignment(alignment));
}

TGroupBox::TGroupBox(TComponent* owner)
    : TWinControl(owner, std::make_unique<TControlPeer>(new QGroupBox), false) {}

void TGroupBox::SetCaption(const std::string& caption) {
  caption_ = caption;
  QtWidgetAs<QGroupBox>(*this)->setTitle(FromUtf8(caption));
}

TEdit::TEdit(TComponent* owner) : TWinControl(owner, std::make_unique<TControlPeer>(new QLineEdit), true) {
  auto* line = QtWidgetAs<QLineEdit>(*this);
  auto* guard = new EditGuard(line, *this);
  line->setValidator(guard);
  QObject::connect(line, &QLineEdit::textChanged, guard,
                   [guard](const QString& text) { guard->Remember(text); });
  QObject::connect(line, &QLineEdit::inputRejected, line, [] { QApplication::beep(); });
}

std::string TEdit::Text() const {
  return ToUtf8(QtWidgetAs<QLineEdit>(*this)->text());
}

void TEdit::SetText(const std::string& text) {
  const EditParts parts = PartsOf(*this);
  parts.guard->SetProgramText(true);
  parts.line->setText(FromUtf8(text));
  parts.guard->SetProgramText(false);
  parts.guard->Remember(parts.line->text());
}

TButton::TButton(TComponent* owner)
    : TWinControl(owner, std::make_unique<TControlPeer>(new ButtonWidget), true) {
  auto* button = QtWidgetAs<QPushButton>(*this);
  button->setAutoDefault(false);
  QObject::connect(button, &QPushButton::clicked, button, [this] { FireEvent(onClick_, this); });
}

void TButton::SetCaption(const std::string& caption) {
  caption_ = caption;
  QtWidgetAs<QPushButton>(*this)->setText(FromUtf8(caption));
}

void TButton::Click() {
  QtWidgetAs<QPushButton>(*this)->click();
}

TComboBox::TComboBox(TComponent* owner)
    : TWinControl(owner, std::make_unique<TControlPeer>(new QComboBox), true),
      items_(std::make_unique<ComboItems>(*this)) {
  auto* box = QtWidgetAs<QComboBox>(*this);
  SetStyle(style_);
  // activated comes from the operator's choices only: a choice made by the program runs nothing.
  QObject::connect(box, &QComboBox::activated, box, [this](int) { FireEvent(onChange_, this); });
}

TComboBox::~TComboBox() = default;

void TComboBox::SetStyle(TComboBoxStyle style) {
  style_ = style;
  QtWidgetAs<QComboBox>(*this)->setEditable(style == csDropDown);
}

void TComboBox::SetItemHeight(int itemHeight) {
  itemHeight_ = itemHeight;
  auto* box = QtWidgetAs<QComboBox>(*this);
  box->setItemDelegate(new ItemHeightDelegate(box, itemHeight));
}

int TComboBox::ItemIndex() const {
  return QtWidgetAs<QComboBox>(*this)->currentIndex();
}

void TComboBox::SetItemIndex(int index) {
  auto* box = QtWidgetAs<QComboBox>(*this);
  box->setCurrentIndex(index >= 0 && index < box->count() ? index : -1);
}

std::string TComboBox::Text() const {
  return ToUtf8(QtWidgetAs<QComboBox>(*this)->currentText());
}

void TComboBox::SetItemHint(int index, const std::string& hint) {
  auto* box = QtWidgetAs<QComboBox>(*this);
  if (index >= 0 && index < box->count()) {
    box->setItemData(index, FromUtf8(hint), Qt::ToolTipRole);
  }
}

std::string TComboBox::ItemHint(int index) const {
  return ToUtf8(QtWidgetAs<QComboBox>(*this)->itemData(index, Qt::ToolTipRole).toString());
}
