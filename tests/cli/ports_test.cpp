// tivlan-cli ports: every COM with the device it leads to and whether it is
// there, without opening anything; then the other serial devices found.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "cli_runner.h"
#include "json_reader.h"
#include "printer_fixture.h"

namespace cli_test {
namespace {

using ::testing::HasSubstr;

TEST(CliPortsList, EveryComWithItsDeviceThenTheOtherDevices) {
  Printer printer;
  ASSERT_TRUE(printer.Started());
  Environment env;
  env.SetCom(1, printer.Path());
  // An adapter in the fake tree that no COM leads to: every COM is taken by TIVLAN_COMn.
  const std::string adapter = env.DeviceRoot() + "/dev/ttyUSB0";
  std::ofstream(adapter) << "";
  const CliRun text = env.Cli({"ports"});
  EXPECT_EQ(text.code, 0) << text.err;
  const std::vector<std::string> lines = Lines(text.out);
  ASSERT_GE(lines.size(), 8U) << text.out;
  EXPECT_THAT(lines[0], HasSubstr("COM1  " + printer.Path()));
  EXPECT_THAT(lines[0], HasSubstr("есть, доступен"));
  for (int n = 2; n <= 8; ++n) {
    EXPECT_THAT(lines[n - 1],
                HasSubstr("COM" + std::to_string(n) + "  " + env.Missing("COM" + std::to_string(n))));
    EXPECT_THAT(lines[n - 1], HasSubstr("устройства нет"));
  }
  EXPECT_THAT(text.out, HasSubstr("другие последовательные устройства (для -p):\n  " + adapter + "\n"));

  const CliRun json = env.Cli({"ports", "--json"});
  EXPECT_EQ(json.code, 0);
  const std::vector<std::string> objects = Lines(json.out);
  ASSERT_EQ(objects.size(), 9U) << "one object per COM, then one per other device: " << json.out;
  for (int n = 1; n <= 8; ++n) {
    Json object;
    ASSERT_TRUE(ParseJson(objects[n - 1], object)) << objects[n - 1];
    EXPECT_EQ(object.Keys(), (std::vector<std::string>{"accessible", "device", "error", "port", "present"}));
    EXPECT_EQ(object["port"].text, "COM" + std::to_string(n));
    EXPECT_EQ(object["error"].IsNull(), n == 1);
    EXPECT_EQ(object["present"].boolean, n == 1);
    EXPECT_EQ(object["accessible"].boolean, n == 1);
    if (n > 1) {
      EXPECT_EQ(object["error"]["code"].number, 3);
      EXPECT_EQ(object["error"]["kind"].text, "port");
      EXPECT_EQ(object["device"].text, env.Missing("COM" + std::to_string(n)));
    }
  }
  Json other;
  ASSERT_TRUE(ParseJson(objects[8], other)) << objects[8];
  EXPECT_TRUE(other["port"].IsNull()) << "no COM leads to it";
  EXPECT_EQ(other["device"].text, adapter);
  EXPECT_TRUE(other["present"].boolean);
  EXPECT_EQ(other["present"].kind, Json::Kind::Bool);
  EXPECT_TRUE(printer.Frames().empty());
}

TEST(CliPortsList, ProbeAsksEachDeviceThatMayBeOpenedForAPrinterAndItsRate) {
  Printer atRate({"--baud", "57600"});
  Printer silent({"--fault", "silence"});
  ASSERT_TRUE(atRate.Started() && silent.Started());
  Environment env;
  env.SetCom(1, silent.Path());
  env.SetCom(3, atRate.Path());
  const CliRun text = env.Cli({"ports", "--probe", "--probe-wait", "100"});
  EXPECT_EQ(text.code, 0) << text.err;
  const std::vector<std::string> lines = Lines(text.out);
  ASSERT_GE(lines.size(), 8U) << text.out;
  EXPECT_THAT(lines[0], HasSubstr("есть, доступен; принтер не отвечает"));
  EXPECT_THAT(lines[1], ::testing::EndsWith("устройства нет"));
  EXPECT_THAT(lines[2], HasSubstr("есть, доступен; принтер отвечает на 57600 бод"));

  const CliRun json = env.Cli({"ports", "--probe", "--probe-wait", "100", "--json"});
  EXPECT_EQ(json.code, 0) << json.err;
  const std::vector<std::string> objects = Lines(json.out);
  ASSERT_GE(objects.size(), 8U);
  for (int n = 1; n <= 8; ++n) {
    Json object;
    ASSERT_TRUE(ParseJson(objects[static_cast<std::size_t>(n - 1)], object));
    EXPECT_EQ(object["printer_baud"].kind, n == 3 ? Json::Kind::Number : Json::Kind::Null) << n;
    EXPECT_EQ(object.Keys().size(), 6U) << "printer_baud beside the five of ports";
  }
  Json com3;
  ASSERT_TRUE(ParseJson(objects[2], com3));
  EXPECT_EQ(com3["printer_baud"].number, 57600);
  // Only status commands were sent: --probe asks, it never reads or writes a line.
  for (const Printer* printer : {&atRate, &silent}) {
    for (const std::string& frame : printer->Frames()) {
      EXPECT_EQ(frame, "74 W");
    }
  }
  EXPECT_EQ(env.Cli({"ports", "--probe-wait", "100"}).code, 64);
}

}  // namespace
}  // namespace cli_test
