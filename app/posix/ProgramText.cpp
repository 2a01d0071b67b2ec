#include "app/ProgramText.h"

#include <cstdio>

namespace program_text {

void Show(std::string_view text, Stream stream) {
  std::FILE* const file = stream == Stream::Output ? stdout : stderr;
  (void)std::fwrite(text.data(), 1, text.size(), file);
  (void)std::fflush(file);
}

}  // namespace program_text
