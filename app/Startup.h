#pragma once
// The program's start: the application object, the main window, the message loop.

#include <functional>

#include "vcl/Forms.h"

// Initialises application, runs createForms, then the message loop. An
// exception that escapes is shown with the application's standard report.
// Returns the program's exit code: 0 either way.
int RunApplication(TApplication& application, const std::function<void()>& createForms);
