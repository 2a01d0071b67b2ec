// Writing the eight header lines into the printer and reading them back.
//
// Each handler checks the printer's status first, then sends one command per
// line, and ends the application at the first result with an error: the
// operator has seen its message, and no command goes out for the lines after it.

#include <array>
#include <string>

#include "app/HeaderText.h"
#include "app/Unit1.h"
#include "vcl/Dialogs.h"

namespace {

// The item of command 43 that asks for a line: the printer answers with its text.
constexpr int32_t kReadLineItem = 73;

void EndApplication() {
  if (Application != nullptr) {
    Application->Terminate();
  }
}

}  // namespace

void TForm1::SetWorkingButtons(bool enabled) {
  Button1->SetEnabled(enabled);
  Button2->SetEnabled(enabled);
  Button3->SetEnabled(enabled);
}

bool TForm1::BeginLineCommands() {
  SetWorkingButtons(false);
  ErrorCount = 0;
  (void)ReadStatus(nullptr, PrinterResults, 0, 0);
  if (ErrorCount > 0) {
    EndApplication();
    return false;
  }
  return true;
}

void TForm1::Button2Click(TObject*) {
  // Every line is checked before anything is sent: a line the printer cannot
  // take stops the write whole, so the printer never holds half a header,
  // and the window keeps every text for the operator to mend.
  std::array<std::string, header_text::kLineCount> lines;
  for (int item = 0; item < header_text::kLineCount; ++item) {
    const header_text::LineCheck check = header_text::ToPrinter(Line(item)->Text(), lines[item]);
    if (check != header_text::LineCheck::Fits) {
      ShowMessage(header_text::ProblemMessage(item, check));
      return;
    }
  }

  if (!BeginLineCommands()) {
    return;
  }
  for (int item = 0; item < header_text::kLineCount; ++item) {
    ErrorCount = 0;
    (void)SetHeaderText(nullptr, PrinterResults, 0, item, lines[item].c_str());
    if (ErrorCount > 0) {
      EndApplication();
      return;
    }
  }
  SetWorkingButtons(true);
}

void TForm1::Button3Click(TObject*) {
  if (!BeginLineCommands()) {
    return;
  }
  for (int item = 0; item < header_text::kLineCount; ++item) {
    ErrorCount = 0;
    const char digit[2] = {static_cast<char>('0' + item), '\0'};
    (void)SetHeaderText(nullptr, PrinterResults, 0, kReadLineItem, digit);
    if (ErrorCount > 0) {
      EndApplication();
      return;
    }
    Line(item)->SetText(header_text::FromReply(LastResult));
  }
  SetWorkingButtons(true);
}
