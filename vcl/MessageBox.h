#pragma once
// The platform's modal boxes, titled as given, without an icon, centred on
// the screen; each returns when the operator has closed it. Each platform's
// files implement them; ShowMessage and AskYesNo are the library's way in.

#include <string>

// The text and one OK button.
void ShowMessageBox(const std::string& text, const std::string& title);

// The text and the buttons «Да» and «Нет»; the keyboard starts on «Да» when
// yesIsDefault, else on «Нет». True when «Да» was pressed.
bool AskYesNoBox(const std::string& text, const std::string& title, bool yesIsDefault);

// Closes every box of these that is open, at once, as if the operator had
// pressed OK or «Нет»: each call above returns (AskYesNoBox false).
void EndMessageBoxes();
