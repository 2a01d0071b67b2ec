#include <cstdio>
#include <cstring>

#include "link/link.h"

int main() {
  // Before any OpenPort every exchange is refused; the name table is there.
  const bool refused = ReadStatus(nullptr, nullptr, 0, 0) == -1;
  const bool named = std::strlen(CommandName(74)) > 0;
  std::puts(refused && named ? "printer link linked" : "printer link misbehaves");
  return refused && named ? 0 : 1;
}
