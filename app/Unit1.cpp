// The main window: built from its layout table; closing; activation; and
// PrinterResults, through which every exchange's result reaches the window.

#include "app/Unit1.h"

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "app/BusyWindow.h"
#include "app/PortHints.h"
#include "app/Unit1Layout.h"
#include "job/operator_texts.h"
#include "i18n/catalogue.h"
#include "text/codepage.h"

// PrinterResults is a plain function and reaches the window through this pointer; it tests for
// null first.
TForm1* Form1 = nullptr;

namespace {

// Makes an event out of a pointer to a member function; a row without a handler gives an empty
// event. The closure holds the form by reference, so it must not be called after the form is gone.
TNotifyEvent Bind(TForm1& form, FormHandler handler) {
  if (handler == nullptr) {
    return {};
  }
  return [&form, handler](TObject* sender) { (form.*handler)(sender); };
}

// Captions are the operator's texts, in the user's language; an edit's text is the printer's line, as it is.
std::string Caption(const ControlLayout& row) {
  return std::string(i18n::Tr(row.text));
}

void Apply(TForm1&, TLabel& label, const ControlLayout& row) {
  label.SetCaption(Caption(row));
  label.SetAlignment(row.alignment);
}

void Apply(TForm1&, TGroupBox& box, const ControlLayout& row) {
  box.SetCaption(Caption(row));
}

// The lines go to the printer as Windows-1251: a character it cannot carry is refused where it is typed.
bool PrinterCanCarry(char16_t c) {
  return codepage::CanEncodeCp1251(c);
}

// The handler goes in last. Were it set before the text, the sample text could reach EditChange
// and count as typed, and AllSamples would then be false from the start.
void Apply(TForm1& form, TEdit& edit, const ControlLayout& row) {
  edit.SetMaxLength(row.maxLength);
  edit.SetCharFilter(PrinterCanCarry);
  edit.SetText(std::string(row.text));
  edit.SetOnChange(Bind(form, row.handler));
}

void Apply(TForm1& form, TButton& button, const ControlLayout& row) {
  button.SetCaption(Caption(row));
  button.SetOnClick(Bind(form, row.handler));
}

void Apply(TForm1& form, TComboBox& combo, const ControlLayout& row) {
  combo.SetStyle(row.style);
  combo.SetItemHeight(row.itemHeight);
  for (const std::string_view item : row.items) {
    combo.Items().Add(std::string(item));
  }
  // -1 means nothing is chosen. The handler is set after it, since ComboBox1Change and
  // ComboBox2Change use controls that may not have been created yet.
  combo.SetItemIndex(-1);
  combo.SetOnChange(Bind(form, row.handler));
}

void Apply(TForm1&, TShape& shape, const ControlLayout& row) {
  shape.SetShape(row.shape);
  shape.Brush().SetColor(row.brush);
}

}  // namespace

TForm1::TForm1(TComponent* owner) : TForm(owner) {
  SetName("Form1");
  const WindowLayout& window = MainWindowLayout();
  SetCaption(std::string(i18n::Tr(window.caption)));
  SetBorderStyle(window.borderStyle);
  SetBorderIcons(window.borderIcons);
  SetColor(window.color);
  SetPosition(window.position);
  SetClientWidth(window.clientWidth);
  SetClientHeight(window.clientHeight);
  SetOnActivate(Bind(*this, window.activate));
  SetOnClose(Bind(*this, window.close));

  for (const ControlLayout& row : MainWindowControls()) {
    std::visit(
        [this, &row](auto slot) {
          using Control = std::remove_pointer_t<std::remove_reference_t<decltype(this->*slot)>>;
          auto* control = new Control(this);  // owned by the form
          this->*slot = control;
          control->SetName(std::string(row.name));
          control->SetBounds(row.left, row.top, row.width, row.height);
          Apply(*this, *control, row);
          control->SetEnabled(row.enabled);
          auto* parent = row.parent.empty()
                             ? static_cast<TWinControl*>(this)
                             : dynamic_cast<TWinControl*>(FindComponent(std::string(row.parent)));
          control->SetParent(parent);
          if constexpr (std::is_base_of_v<TWinControl, Control>) {
            if (row.tab >= 0) {
              control->SetTabOrder(row.tab);
            }
          }
        },
        row.slot);
  }
  marks_.Started(EditTexts());
}

void TForm1::Button1Click(TObject*) {
  if (PortHandle != 0) {
    (void)ClosePort();
  }
  Close();
}

void TForm1::FormActivate(TObject*) {
  PortHandle = 0;
}

void TForm1::FormClose(TObject* sender) {
  Button1Click(sender);
}

void TForm1::ShowPortTargets() {
  const std::vector<std::string> hints = port_hints::Hints(ComboBox1->Items().Count());
  for (std::size_t index = 0; index < hints.size(); ++index) {
    ComboBox1->SetItemHint(static_cast<int>(index), hints[index]);
  }
}

// One handler can serve all the edits: the sender is matched by its address, and a sender that is
// none of them marks nothing.
void TForm1::EditChange(TObject* sender) {
  for (int item = 0; item < LineMarks::kLines; ++item) {
    if (Line(item) == sender) {
      marks_.Typed(item);
    }
  }
}

// The array's order is what ties item 0 to Edit1 and item 7 to Edit8. The item is not checked, so
// callers must keep it within 0 to 7.
TEdit* TForm1::Line(int item) const {
  TEdit* const lines[] = {Edit1, Edit2, Edit3, Edit4, Edit5, Edit6, Edit7, Edit8};
  return lines[item];
}

LineMarks::Texts TForm1::EditTexts() const {
  LineMarks::Texts texts;
  for (int item = 0; item < LineMarks::kLines; ++item) {
    texts[static_cast<std::size_t>(item)] = Line(item)->Text();
  }
  return texts;
}

void PrinterResults(RetData& result) {
  if (Form1 == nullptr) {
    return;  // no window to report to
  }
  Form1->LastResult = result;
  const job::PrinterMessage* message = job::FirstPrinterMessage(result.ErrorFlags);
  if (message == nullptr) {
    return;
  }
  std::string text(i18n::Tr(message->text));
  const bool silence =
      (result.ErrorFlags & ErrorFlag::NoReply) != 0 && (result.ErrorFlags & ErrorFlag::LineLost) == 0;
  if (Form1->HoldSilence && silence) {
    Form1->HeldMessage = std::move(text);
  } else {
    ShowOperatorMessage(text);
  }
  Form1->ErrorCount += 1;
}
