#pragma once
// The system's own error texts («No such file or directory») in the user's
// language, where the system has them: on Linux the C library's messages
// follow LANGUAGE, LC_ALL, LC_MESSAGES and LANG once this has run; on
// Windows the C runtime has only its English texts.

namespace cli {

// Called once at start-up, before any other thread runs.
void UseSystemLanguage();

}  // namespace cli
