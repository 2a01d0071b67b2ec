#pragma once
// The platform's modal message box: the text, one OK button, no icon, the
// title given, centred on the screen; returns when the operator has closed
// it. Each platform's files implement it; ShowMessage is the library's way in.

#include <string>

void ShowMessageBox(const std::string& text, const std::string& title);
