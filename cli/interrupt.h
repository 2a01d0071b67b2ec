#pragma once
// Ctrl-C, SIGTERM and SIGHUP (Ctrl-C and Ctrl-Break on Windows) do not cut a
// job off in the middle of an exchange: they are noted, the job stops before
// its next exchange, closes the port and says what it has done. The exit
// code is then 128 plus the signal's number (130 for Ctrl-C).

namespace cli::interrupt {

// Notes the signals from now on.
void Install();

// Whether one has come.
bool Requested();

// The first of them that came (0: none); a later one does not replace it.
int SignalNumber();

// The exit code for it: 128 plus the first signal's number.
int ExitCode();

}  // namespace cli::interrupt
