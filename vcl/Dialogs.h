#pragma once
// Modal message boxes: a message with one OK button, and a question with two
// buttons, «Да» and «Нет» or the captions the program gives them.

#include <cstdint>
#include <functional>
#include <string>

// Shows text in a modal box with one OK button and no icon, centred on the
// screen and captioned with the application's title; returns when it is closed.
void ShowMessage(const std::string& text);

// For tests: while a hook is set, ShowMessage hands the text to it instead of
// showing a box. An empty hook restores the box.
using TShowMessageHook = std::function<void(const std::string& text)>;
void SetShowMessageHook(TShowMessageHook hook);

// The answer to a question box.
enum TModalResult : uint8_t { mrYes, mrNo };

// Asks text in a modal box with two buttons, captioned as
// SetQuestionButtons last gave them (the same on every system), no icon, centred on the screen
// and captioned with the application's title, the keyboard on the button
// given as the default; returns the button pressed. A box closed any other
// way answers mrNo.
TModalResult AskYesNo(const std::string& text, TModalResult defaultButton);

// The captions of the question's two buttons: the program gives them in the
// operator's language once it knows it; until then «Да» and «Нет».
void SetQuestionButtons(const std::string& yes, const std::string& no);

// For tests: while a hook is set, AskYesNo hands the text and the default
// button to it and returns its answer instead of showing a box. An empty hook
// restores the box.
using TAskYesNoHook = std::function<TModalResult(const std::string& text, TModalResult defaultButton)>;
void SetAskYesNoHook(TAskYesNoHook hook);
