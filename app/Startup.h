#pragma once
// The program's start: the application object, the main window, the message loop.

#include <functional>

#include "vcl/Forms.h"

// Creates the main window (Form1). What its first sight does not need, the
// port list's tooltips and the program's icon, follows right after its first
// paint: each of the tooltips reads the system's device inventory.
void CreateMainWindow();

// Initialises application, runs createForms, then the message loop. An
// exception that escapes is shown with the application's standard report.
// Returns the program's exit code: 0 either way.
int RunApplication(TApplication& application, const std::function<void()>& createForms);
