/*
 * Looks a code up in the table and translates its brief on each call.
 */
#include "cli/exit_codes.h"

#include "cli/texts.h"

namespace cli {

std::string_view ExitCodeBrief(int code) {
  for (const ExitCodeMeaning& meaning : kExitCodeMeanings) {
    if (meaning.code == code) {
      return i18n::Tr(meaning.brief);
    }
  }
  return {};
}

}  // namespace cli
