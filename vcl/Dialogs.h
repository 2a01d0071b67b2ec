#pragma once
// Modal message boxes.

#include <functional>
#include <string>

// Shows text in a modal box with one OK button and no icon, centred on the
// screen and captioned with the application's title; returns when it is closed.
void ShowMessage(const std::string& text);

// For tests: while a hook is set, ShowMessage hands the text to it instead of
// showing a box. An empty hook restores the box.
using TShowMessageHook = std::function<void(const std::string& text)>;
void SetShowMessageHook(TShowMessageHook hook);
