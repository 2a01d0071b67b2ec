// tivlan-cli ports: every COM with the device it leads to and whether it is
// there, without opening anything; then the other serial devices found.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>

#include "cli_runner.h"
#include "json_reader.h"
#include "printer_fixture.h"
#include "support/pty_peer.h"

namespace cli_test {
namespace {

using ::testing::HasSubstr;

TEST(CliPortsList, EveryComWithItsDeviceThenTheOtherDevices) {
  StandInPrinter printer;
  ASSERT_TRUE(printer.Started());
  Environment env;
  env.SetCom(1, printer.Path());
  // An adapter in the fake tree that no COM leads to: every COM is taken by TIVLAN_COMn.
  const std::string adapter = env.DeviceRoot() + "/dev/ttyUSB0";
  // An empty ordinary file is enough to play the adapter, as the listing goes by the name and
  // never talks to it.
  std::ofstream(adapter) << "";
  const CliRun text = env.Cli({"ports"});
  EXPECT_EQ(text.code, 0) << text.err;
  const std::vector<std::string> lines = Lines(text.out);
  // Stops here on a short listing, since the rows are indexed up to lines[7] below.
  ASSERT_GE(lines.size(), 8U) << text.out;
  EXPECT_THAT(lines[0], HasSubstr("COM1  " + printer.Path()));
  EXPECT_THAT(lines[0], HasSubstr("есть, доступен"));
  for (int n = 2; n <= 8; ++n) {
    // COMn is row n - 1; a missing device keeps its row and does not shift those after it.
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
    // The expected names are in alphabetical order because the members sit in a std::map; the
    // order in which the program wrote them is not checked.
    EXPECT_EQ(object.Keys(),
              (std::vector<std::string>{"accessible", "by_id", "device", "error", "port", "present"}));
    EXPECT_EQ(object["port"].text, "COM" + std::to_string(n));
    // Comparing with n == 1 tests both sides in one loop: COM1 must have no error and be present,
    // the other seven must have an error and be absent.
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
  // The kind is checked too, because boolean is a plain field that can be read whatever kind the
  // value has.
  EXPECT_EQ(other["present"].kind, Json::Kind::Bool);
  // Checked after both runs, so it covers the text and the JSON listing alike.
  EXPECT_TRUE(printer.Frames().empty());
}

// Three cases side by side: COM1 has a printer that never answers, COM2 has no device, COM3
// answers at 57600. A silent printer is a finding and not a failure, so the exit code stays 0.
TEST(CliPortsList, ProbeAsksEachDeviceThatMayBeOpenedForAPrinterAndItsRate) {
  StandInPrinter atRate({"--baud", "57600"});
  StandInPrinter silent({"--fault", "silence"});
  ASSERT_TRUE(atRate.Started() && silent.Started());
  Environment env;
  env.SetCom(1, silent.Path());
  env.SetCom(3, atRate.Path());
  // 100 ms is the shortest wait the option takes, which keeps the time lost on the silent printer
  // small.
  const CliRun text = env.Cli({"ports", "--probe", "--probe-wait", "100"});
  EXPECT_EQ(text.code, 0) << text.err;
  const std::vector<std::string> lines = Lines(text.out);
  ASSERT_GE(lines.size(), 8U) << text.out;
  EXPECT_THAT(lines[0], HasSubstr("есть, доступен; принтер не отвечает"));
  // The row must end here: a device that is absent gets no verdict about a printer.
  EXPECT_THAT(lines[1], ::testing::EndsWith("устройства нет"));
  EXPECT_THAT(lines[2], HasSubstr("есть, доступен; принтер отвечает на 57600 бод"));

  const CliRun json = env.Cli({"ports", "--probe", "--probe-wait", "100", "--json"});
  EXPECT_EQ(json.code, 0) << json.err;
  const std::vector<std::string> objects = Lines(json.out);
  ASSERT_GE(objects.size(), 8U);
  for (int n = 1; n <= 8; ++n) {
    Json object;
    ASSERT_TRUE(ParseJson(objects[static_cast<std::size_t>(n - 1)], object));
    // Null stands both for a silent printer and for a missing device; only COM3 has a number.
    EXPECT_EQ(object["printer_baud"].kind, n == 3 ? Json::Kind::Number : Json::Kind::Null) << n;
    // The count proves that the member is there even when null, since looking up an absent name
    // gives a null value too.
    EXPECT_EQ(object.Keys().size(), 7U) << "printer_baud beside the six of ports";
  }
  Json com3;
  ASSERT_TRUE(ParseJson(objects[2], com3));
  EXPECT_EQ(com3["printer_baud"].number, 57600);
  // Only status commands were sent: --probe asks, it never reads or writes a line.
  for (const StandInPrinter* printer : {&atRate, &silent}) {
    for (const std::string& frame : printer->Frames()) {
      EXPECT_EQ(frame, "74 W");
    }
  }
  // A wait without --probe has nothing to apply to and is bad usage.
  EXPECT_EQ(env.Cli({"ports", "--probe-wait", "100"}).code, 64);
}

// An adapter is shown with its /dev/serial/by-id name, which names it by
// vendor, model and serial number whatever ttyUSB number it has today.
TEST(CliPortsList, AdaptersAreShownWithTheirByIdNames) {
  // Three adapters in the fake tree: ttyUSB0 has a by-id name and belongs to COM2, ttyUSB1 has a
  // name but no COM, ttyUSB2 has neither.
  Environment env;
  const std::string dev = env.DeviceRoot() + "/dev";
  std::filesystem::create_directories(dev + "/serial/by-id");
  for (const char* node : {"ttyUSB0", "ttyUSB1", "ttyUSB2"}) {
    std::ofstream(dev + "/" + node) << "";
  }
  const std::string byId = dev + "/serial/by-id/";
  // A relative target is resolved from the link's own folder, so ../../ leads from serial/by-id
  // back to the fake dev and never to the real /dev.
  std::filesystem::create_symlink("../../ttyUSB0", byId + "usb-FTDI_FT232R_A1-if00-port0");
  std::filesystem::create_symlink("../../ttyUSB1", byId + "usb-Prolific_PL2303_X9-if00-port0");
  env.SetCom(2, dev + "/ttyUSB0");

  const CliRun text = env.Cli({"ports"});
  EXPECT_EQ(text.code, 0) << text.err;
  const std::vector<std::string> lines = Lines(text.out);
  ASSERT_GE(lines.size(), 8U) << text.out;
  EXPECT_THAT(lines[1], HasSubstr("COM2  " + dev + "/ttyUSB0 (" + byId + "usb-FTDI_FT232R_A1-if00-port0)"));
  EXPECT_THAT(lines[1], HasSubstr("есть, доступен"));
  // ttyUSB0 is missing from this list because COM2 already shows it, and ttyUSB2 stands bare,
  // without brackets.
  EXPECT_THAT(text.out, HasSubstr("другие последовательные устройства (для -p):\n  " + dev + "/ttyUSB1 (" +
                                  byId + "usb-Prolific_PL2303_X9-if00-port0)\n  " + dev + "/ttyUSB2\n"));

  const CliRun json = env.Cli({"ports", "--json"});
  const std::vector<std::string> objects = Lines(json.out);
  ASSERT_EQ(objects.size(), 10U) << "eight COMs, then the two other devices: " << json.out;
  for (std::size_t i = 0; i < objects.size(); ++i) {
    Json object;
    ASSERT_TRUE(ParseJson(objects[i], object)) << objects[i];
    // Index 1 is COM2 and index 8 the first device after the eight COMs, ttyUSB1. Index 9 is
    // ttyUSB2, which has no link and so must give null.
    const char* expected = i == 1   ? "usb-FTDI_FT232R_A1-if00-port0"
                           : i == 8 ? "usb-Prolific_PL2303_X9-if00-port0"
                                    : nullptr;
    if (expected != nullptr) {
      EXPECT_EQ(object["by_id"].text, byId + expected) << objects[i];
    } else {
      EXPECT_TRUE(object["by_id"].IsNull()) << objects[i];
    }
  }
}

// Whether this user may open a device is whether it may both read and write
// it: a node root owns with mode 0644 is listed as one nobody may not use.
TEST(CliPortsList, ADeviceThisUserMayNotBothReadAndWriteIsNoAccess) {
  // Root is needed twice: to give the nodes to root, and to start the program as another user.
  if (::geteuid() != 0) {
    GTEST_SKIP() << "needs root, to run the program as nobody";
  }
  struct Case {
    mode_t mode;
    bool usable;
  };
  // Only the last octal digit counts for nobody: 4 lets it read, 2 write, 0 neither, and 6 both,
  // which alone is usable.
  const Case cases[] = {{0644, false}, {0622, false}, {0600, false}, {0666, true}};
  Environment env;
  // Kept until the test ends, since a slave node disappears once its pty is closed.
  std::vector<std::unique_ptr<test_support::PtyPeer>> ptys;
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    ptys.push_back(std::make_unique<test_support::PtyPeer>(static_cast<int>(i) + 1));
    const std::string& path = ptys.back()->SlavePath();
    // The group becomes root as well, so that nobody is judged by the digit for others and not by
    // the group's.
    ASSERT_EQ(::chown(path.c_str(), 0, 0), 0);
    ASSERT_EQ(::chmod(path.c_str(), cases[i].mode), 0);
    env.SetCom(static_cast<int>(i) + 1, path);
  }
  ASSERT_TRUE(env.AsNobody());
  const CliRun text = env.Cli({"ports"});
  EXPECT_EQ(text.code, 0) << text.err;
  const CliRun json = env.Cli({"ports", "--json"});
  const std::vector<std::string> lines = Lines(text.out);
  const std::vector<std::string> objects = Lines(json.out);
  ASSERT_GE(lines.size(), std::size(cases)) << text.out;
  ASSERT_GE(objects.size(), std::size(cases)) << json.out;
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const std::string said =
        cases[i].usable ? "есть, доступен" : "нет доступа (пользователь должен входить в группу dialout)";
    // The blank after the path keeps /dev/pts/1 from matching a row for /dev/pts/12.
    EXPECT_THAT(lines[i], HasSubstr(ptys[i]->SlavePath() + " ")) << text.out;
    EXPECT_THAT(lines[i], HasSubstr(said)) << std::oct << cases[i].mode;
    Json object;
    ASSERT_TRUE(ParseJson(objects[i], object)) << objects[i];
    EXPECT_EQ(object["error"].IsNull(), cases[i].usable) << objects[i];
  }
}

}  // namespace
}  // namespace cli_test
