#include "cli/system_language.h"

namespace cli {

// The C runtime's error texts are English only: nothing to choose.
void UseSystemLanguage() {}

}  // namespace cli
