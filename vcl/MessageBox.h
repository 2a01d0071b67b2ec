#pragma once
// The platform's modal boxes, titled as given, without an icon, centred on
// the screen; each returns when the operator has closed it. Each platform's
// files implement them; ShowMessage and AskYesNo are the library's way in.

#include <string>

// The text and one OK button.
void ShowMessageBox(const std::string& text, const std::string& title);

// The captions of a question's two buttons.
struct TQuestionButtons {
  std::string yes;
  std::string no;
};

// The text and two buttons captioned as given; the keyboard starts on the
// yes button when yesIsDefault, else on the no button. True when yes was pressed.
bool AskYesNoBox(const std::string& text, const std::string& title, const TQuestionButtons& buttons,
                 bool yesIsDefault);

// Closes every box of these that is open, at once, as if the operator had
// pressed OK or the no button: each call above returns (AskYesNoBox false).
void EndMessageBoxes();
