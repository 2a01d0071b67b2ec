// Built instead of startup_bench.cpp when the X DAMAGE library (libxdamage-dev) or Qt is missing.

#include "bench/registry.h"

namespace bench {

std::string RegisterStartupBenchmarks() {
  return "not built: the start-up benchmark needs Qt 6 and the X DAMAGE library (libxdamage-dev)";
}

}  // namespace bench
