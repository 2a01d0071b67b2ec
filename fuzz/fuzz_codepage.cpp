// Windows-1251 <-> UTF-8 with any bytes.
//
// Every byte string read from the printer becomes UTF-8 that converts back to
// the same bytes (nothing lost on a read and a write back). Any input taken as
// UTF-8 either converts to bytes that show again as exactly that text, or is
// refused whole with nothing left in the output.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "text/codepage.h"

namespace {

void Require(bool holds, const char* rule) {
  if (!holds) {
    std::fprintf(stderr, "\ncode page: %s\n", rule);
    std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* input, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(input), size);

  const std::string shown = codepage::Cp1251ToUtf8(bytes);
  std::string back = "not cleared";
  Require(codepage::Utf8ToCp1251(shown, back), "what the printer sent converts back");
  Require(back == bytes, "what the printer sent converts back unchanged");

  std::string typed = "not cleared";
  if (codepage::Utf8ToCp1251(bytes, typed)) {
    Require(codepage::Cp1251ToUtf8(typed) == bytes, "text that converts shows again exactly as typed");
  } else {
    Require(typed.empty(), "refused text leaves nothing in the output");
  }
  return 0;
}
