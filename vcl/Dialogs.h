#pragma once
// Modal message boxes: a message with one OK button, and a question with «Да» and «Нет».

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

// Asks text in a modal box with two buttons, «Да» and «Нет» (in the
// operator's own language on every system), no icon, centred on the screen
// and captioned with the application's title, the keyboard on the button
// given as the default; returns the button pressed. A box closed any other
// way answers mrNo.
TModalResult AskYesNo(const std::string& text, TModalResult defaultButton);

// For tests: while a hook is set, AskYesNo hands the text and the default
// button to it and returns its answer instead of showing a box. An empty hook
// restores the box.
using TAskYesNoHook = std::function<TModalResult(const std::string& text, TModalResult defaultButton)>;
void SetAskYesNoHook(TAskYesNoHook hook);
