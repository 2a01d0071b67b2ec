// With several ports the exit code is the largest of the ports' codes,
// wherever the port that failed worst stands in the list.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "cli_runner.h"
#include "printer_fixture.h"

namespace cli_test {
namespace {

using ::testing::HasSubstr;

// What stands behind a port of the run: a printer that answers, one that
// refuses every frame (1), or nothing at all (3).
enum class Behind { Printer, Refusing, Nothing };

struct Order {
  const char* name;
  std::vector<Behind> ports;
  int code;
};

TEST(CliSeveralPortsCode, TheLargestCodeWinsWhereverItsPortStands) {
  const std::vector<Order> orders = {
      {"the worst port first", {Behind::Nothing, Behind::Printer, Behind::Refusing}, 3},
      {"the worst port in the middle", {Behind::Refusing, Behind::Nothing, Behind::Printer}, 3},
      {"a printer error before a clean port", {Behind::Refusing, Behind::Printer}, 1},
  };
  StandInPrinter answering;
  StandInPrinter refusing({"--fault", "refuse"});
  ASSERT_TRUE(answering.Started() && refusing.Started());
  for (const Order& order : orders) {
    SCOPED_TRACE(order.name);
    Environment env;
    std::vector<std::string> args = {"status", "-b", "9600"};
    for (std::size_t i = 0; i < order.ports.size(); ++i) {
      const int com = static_cast<int>(i) + 1;
      switch (order.ports[i]) {
        case Behind::Printer:
          env.SetCom(com, answering.Path());
          break;
        case Behind::Refusing:
          env.SetCom(com, refusing.Path());
          break;
        case Behind::Nothing:
          break;  // the environment's missing path
      }
      args.insert(args.end(), {"-p", "COM" + std::to_string(com)});
    }
    const CliRun run = env.Cli(args);
    EXPECT_EQ(run.code, order.code) << run.out << run.err;
    // The summary still gives each port its own code, in the order given.
    for (std::size_t i = 0; i < order.ports.size(); ++i) {
      const char* row = order.ports[i] == Behind::Nothing    ? "    3  порт не открыт"
                        : order.ports[i] == Behind::Refusing ? "    1  ошибка принтера"
                                                             : "    0  готово";
      EXPECT_THAT(run.out, HasSubstr("COM" + std::to_string(i + 1) + row)) << run.out;
    }
  }
}

}  // namespace
}  // namespace cli_test
