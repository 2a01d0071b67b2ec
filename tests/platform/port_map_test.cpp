// The COM mapping over fake machines: each row builds a device tree (sysfs
// tty types, /dev nodes, /dev/serial/by-id links) in a temporary folder and
// names what COM1..COM8 lead to and what is left over. The nodes are plain
// files, and an inotify watch shows that deciding never opens one.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "platform/comm.h"
#include "platform/port_map.h"
#include "support/no_real_ports.h"

namespace {

using port_map::kComCount;
using port_map::kPathMax;

// A fake machine's devices, in a folder of its own that TIVLAN_DEVICE_ROOT points at: no test
// here reaches the machine's own devices. In the expectations "@ttyUSB0" stands for that tree's
// dev/ttyUSB0.
struct Machine {
  const char* what;
  // A type of 0 marks a ttyS with no UART behind it: its node gets no COM and is not left over
  // either.
  std::vector<std::pair<std::string, int>> ttySTypes;     // ttyS name, sysfs type
  // Kept apart from the sysfs entries, so a tree can hold a UART whose node is missing, or a node
  // sysfs does not list.
  std::vector<std::string> nodes;                         // files under /dev
  std::vector<std::pair<std::string, std::string>> byId;  // by-id name, link target
  std::vector<std::pair<int, std::string>> env;           // TIVLAN_COMn values
  // A row run through the mapping test needs all eight entries, because they are indexed by COM
  // number minus one.
  std::vector<std::string> coms;                          // COM1..COM8; "" leads nowhere
  // Compared as a whole list, so the order counts as well as the names.
  std::vector<std::string> others;
};

class FakeTree {
 public:
  FakeTree() {
    // mkdtemp writes the final name over the X's, so this has to be a writable array and not a
    // pointer to a literal.
    char pattern[] = "/tmp/tivlan-devices-XXXXXX";
    root_ = ::mkdtemp(pattern);
  }
  // rm removes the by-id links themselves and does not follow them, so a link target outside the
  // tree would stay untouched.
  ~FakeTree() { (void)std::system(("rm -rf '" + root_ + "'").c_str()); }
  FakeTree(const FakeTree&) = delete;
  FakeTree& operator=(const FakeTree&) = delete;

  const std::string& Root() const { return root_; }
  void Folder(const std::string& path) const {
    (void)std::system(("mkdir -p '" + root_ + path + "'").c_str());
  }
  void File(const std::string& path, const std::string& text = "") const {
    std::ofstream(root_ + path) << text;
  }
  void Build(const Machine& m) const {
    Folder("/dev");
    Folder("/sys/class/tty");
    for (const auto& [name, type] : m.ttySTypes) {
      Folder("/sys/class/tty/" + name);
      File("/sys/class/tty/" + name + "/type", std::to_string(type) + "\n");
    }
    for (const auto& node : m.nodes) {
      File("/dev/" + node);
    }
    if (!m.byId.empty()) {
      Folder("/dev/serial/by-id");
    }
    for (const auto& [name, target] : m.byId) {
      EXPECT_EQ(::symlink(target.c_str(), (root_ + "/dev/serial/by-id/" + name).c_str()), 0);
    }
  }
  std::string Expand(const std::string& path) const {
    return !path.empty() && path[0] == '@' ? root_ + "/dev/" + path.substr(1) : path;
  }

 private:
  std::string root_;
};

void SetEnvironment(const Machine& m, const FakeTree& tree) {
  // The environment belongs to the whole process and outlasts a row, so variables set by an
  // earlier row or test are dropped before this row's own go in.
  for (int n = 1; n <= kComCount; ++n) {
    ::unsetenv(("TIVLAN_COM" + std::to_string(n)).c_str());
  }
  for (const auto& [n, value] : m.env) {
    ::setenv(("TIVLAN_COM" + std::to_string(n)).c_str(), tree.Expand(value).c_str(), 1);
  }
  ::setenv("TIVLAN_DEVICE_ROOT", tree.Root().c_str(), 1);
}

// Watches a tree's /dev for any file being opened (folders being listed do not count).
class OpenWatch {
 public:
  // Non-blocking, so that the read loop in FilesOpened ends once the queue is empty instead of
  // waiting for another event.
  explicit OpenWatch(const std::string& folder) : fd_(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {
    // The watch covers the entries directly in the folder, not those in its subfolders. Start it
    // after the tree is built, because creating the nodes opens them too.
    watch_ = ::inotify_add_watch(fd_, folder.c_str(), IN_OPEN);
  }
  ~OpenWatch() { ::close(fd_); }
  OpenWatch(const OpenWatch&) = delete;
  OpenWatch& operator=(const OpenWatch&) = delete;
  bool Watching() const { return fd_ >= 0 && watch_ >= 0; }
  // The names of the files opened since the watch began.
  std::vector<std::string> FilesOpened() const {
    // Reading takes the events off the queue, so a second call would return only what was opened
    // after the first.
    std::vector<std::string> names;
    // Aligned for inotify_event because the records are read in place through a cast pointer.
    alignas(inotify_event) char buffer[4096];
    for (ssize_t n = 0; (n = ::read(fd_, buffer, sizeof buffer)) > 0;) {
      // One read can return several records of different lengths. Each is a fixed header followed
      // by len bytes of padded name, so a 16-byte header with a 16-byte name field moves the
      // offset on by 32.
      for (ssize_t at = 0; at < n;) {
        const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
        if ((event->mask & IN_ISDIR) == 0) {
          // An event about the watched folder itself carries no name; the placeholder keeps the
          // list non-empty so that it still fails the check.
          names.emplace_back(event->len > 0 ? event->name : "(the folder)");
        }
        at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
      }
    }
    return names;
  }

 private:
  int fd_;
  int watch_ = -1;
};

const std::vector<std::pair<std::string, int>> kNoUarts = {
    {"ttyS0", 0}, {"ttyS1", 0}, {"ttyS2", 0}, {"ttyS3", 0}};

std::vector<Machine> Machines() {
  std::vector<Machine> machines;
  machines.push_back({"no UART and one adapter",
                      kNoUarts,
                      {"ttyS0", "ttyS1", "ttyS2", "ttyS3", "tty0", "ttyUSB0"},
                      {{"usb-FTDI_FT232R_A1-if00-port0", "../../ttyUSB0"}},
                      {},
                      {"@ttyUSB0", "", "", "", "", "", "", ""},
                      {}});
  machines.push_back({"a UART on ttyS0 and two adapters, by-id names sorted",
                      {{"ttyS0", 4}, {"ttyS1", 0}, {"ttyS2", 0}, {"ttyS3", 0}},
                      {"ttyS0", "ttyS1", "ttyS2", "ttyS3", "ttyUSB0", "ttyUSB1"},
                      {{"usb-Prolific_PL2303-if00-port0", "../../ttyUSB0"},
                       {"usb-FTDI_FT232R_B7-if00-port0", "../../ttyUSB1"}},
                      {},
                      {"@ttyS0", "@ttyUSB1", "@ttyUSB0", "", "", "", "", ""},
                      {}});
  machines.push_back({"no by-id folder: ttyUSB before ttyACM, each by number",
                      kNoUarts,
                      {"ttyACM0", "ttyUSB10", "ttyUSB2", "ttyUSBx", "ttyS0"},
                      {},
                      {},
                      {"@ttyUSB2", "@ttyUSB10", "@ttyACM0", "", "", "", "", ""},
                      {}});
  machines.push_back({"TIVLAN_COMn overrides the UART, and an adapter it names takes no second COM",
                      {{"ttyS0", 4}, {"ttyS1", 4}},
                      {"ttyS0", "ttyS1", "ttyUSB0", "ttyACM0"},
                      {},
                      {{1, "/tmp/my-pty"}, {3, "@ttyUSB0"}, {5, ""}},
                      {"/tmp/my-pty", "@ttyS1", "@ttyUSB0", "@ttyACM0", "", "", "", ""},
                      {"@ttyS0"}});
  // Found by fuzzing: COM2's UART was led to a second time, by COM1's variable and by COM2.
  machines.push_back({"TIVLAN_COMn naming another COM's UART: that UART takes no second COM",
                      {{"ttyS0", 4}, {"ttyS1", 4}},
                      {"ttyS0", "ttyS1", "ttyUSB0"},
                      {},
                      {{1, "@ttyS1"}},
                      {"@ttyS1", "@ttyUSB0", "", "", "", "", "", ""},
                      {"@ttyS0"}});
  machines.push_back({"nothing at all", {}, {}, {}, {}, {"", "", "", "", "", "", "", ""}, {}});
  machines.push_back(
      {"more than eight devices: UARTs keep their COM, adapters fill the rest, the remainder is left over",
       {{"ttyS0", 4}, {"ttyS5", 4}, {"ttyS9", 4}, {"ttyS1", 0}},
       {"ttyS0", "ttyS5", "ttyS9", "ttyUSB0", "ttyUSB1", "ttyUSB2", "ttyUSB3", "ttyUSB4", "ttyUSB5",
        "ttyUSB6", "ttyACM0"},
       {},
       {},
       {"@ttyS0", "@ttyUSB0", "@ttyUSB1", "@ttyUSB2", "@ttyUSB3", "@ttyS5",
        "@ttyUSB4", "@ttyUSB5"},
       {"@ttyS9", "@ttyUSB6", "@ttyACM0"}});
  return machines;
}

TEST(PortMap, EachMachineMapsItsDevicesToTheEightComsWithoutOpeningAny) {
  for (const auto& m : Machines()) {
    SCOPED_TRACE(m.what);
    const FakeTree tree;
    tree.Build(m);
    SetEnvironment(m, tree);
    // Started after Build, whose own file creation would otherwise be reported as devices being
    // opened.
    const OpenWatch watch(tree.Root() + "/dev");
    ASSERT_TRUE(watch.Watching());

    // One object serves all the rows, so entries that ReadListing failed to overwrite would show
    // up as a mismatch in the next row.
    static port_map::Listing listing;
    port_map::ReadListing(listing);
    for (int n = 1; n <= kComCount; ++n) {
      const port_map::Target target = port_map::TargetOf(n);
      const std::string expected = tree.Expand(m.coms[n - 1]);
      EXPECT_EQ(target.device, expected) << "COM" << n;
      EXPECT_EQ(target.leads, !expected.empty()) << "COM" << n;
      // Every node of these trees exists, except the override that names a path outside it.
      const bool inside = expected.rfind(tree.Root(), 0) == 0;
      // An empty expectation counts as outside the tree, so a COM that leads nowhere must be
      // neither present nor accessible.
      EXPECT_EQ(target.present, inside) << "COM" << n;
      EXPECT_EQ(target.accessible, inside) << "COM" << n;
      const port_map::Target& listed = listing.coms[n - 1];
      EXPECT_STREQ(listed.device, target.device) << "the listing maps COM" << n << " as TargetOf does";
      EXPECT_STREQ(listed.byId, target.byId) << "COM" << n;
      EXPECT_EQ(listed.present, target.present) << "COM" << n;
      EXPECT_EQ(listed.accessible, target.accessible) << "COM" << n;
    }
    std::vector<std::string> found;
    for (int i = 0; i < listing.otherCount; ++i) {
      found.emplace_back(listing.others[i].device);
    }
    std::vector<std::string> expected;
    for (const auto& other : m.others) {
      expected.push_back(tree.Expand(other));
    }
    EXPECT_EQ(found, expected);
    // Checked last, so it covers both the single lookups and the full listing.
    EXPECT_EQ(watch.FilesOpened(), std::vector<std::string>{}) << "a device was opened";
  }
}

// An adapter is named by its /dev/serial/by-id link wherever it is listed:
// behind an automatic COM, behind a TIVLAN_COMn that names its node, among the
// others; a node with no link, a UART and a path outside the tree have none.
TEST(PortMap, AdaptersCarryTheirByIdNames) {
  const Machine m = {"",
                     {{"ttyS0", 4}},
                     {"ttyS0", "ttyUSB0", "ttyUSB1", "ttyUSB2", "ttyUSB3", "ttyACM0"},
                     {{"usb-FTDI_FT232R_A1-if00-port0", "../../ttyUSB1"},
                      {"usb-Prolific_PL2303_X9-if00-port0", "../../ttyUSB0"},
                      {"usb-Vendor_Modem_77-if00", "../../ttyACM0"},
                      {"usb-Zeta_Serial_Q5-if00-port0", "../../ttyUSB2"}},
                     {{2, "@ttyUSB0"},
                      {3, "/tmp/tivlan-outside"},
                      {5, "@ttyUSB1"},
                      {6, "/tmp/tivlan-outside6"},
                      {7, "/tmp/tivlan-outside7"},
                      {8, "/tmp/tivlan-outside8"}},
                     {},
                     {}};
  const FakeTree tree;
  tree.Build(m);
  SetEnvironment(m, tree);
  static port_map::Listing listing;
  port_map::ReadListing(listing);
  const std::string byId = tree.Root() + "/dev/serial/by-id/";
  struct Case {
    int com;
    std::string device;
    std::string byId;
  };
  const Case cases[] = {
      {1, tree.Expand("@ttyS0"), ""},
      {2, tree.Expand("@ttyUSB0"), byId + "usb-Prolific_PL2303_X9-if00-port0"},
      {3, "/tmp/tivlan-outside", ""},
      {4, tree.Expand("@ttyACM0"), byId + "usb-Vendor_Modem_77-if00"},
      {5, tree.Expand("@ttyUSB1"), byId + "usb-FTDI_FT232R_A1-if00-port0"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(listing.coms[c.com - 1].device, c.device) << "COM" << c.com;
    EXPECT_EQ(listing.coms[c.com - 1].byId, c.byId) << "COM" << c.com;
    EXPECT_EQ(port_map::TargetOf(c.com).byId, c.byId) << "COM" << c.com;
  }
  ASSERT_EQ(listing.otherCount, 2);
  EXPECT_EQ(listing.others[0].device, tree.Expand("@ttyUSB2"));
  EXPECT_EQ(listing.others[0].byId, byId + "usb-Zeta_Serial_Q5-if00-port0");
  EXPECT_EQ(listing.others[1].device, tree.Expand("@ttyUSB3"));
  EXPECT_STREQ(listing.others[1].byId, "");
  EXPECT_TRUE(listing.others[1].present);
}

TEST(PortMap, AComThatLeadsNowhereIsNotFoundAndNothingIsOpened) {
  test_support::KeepOffRealPorts();
  ::unsetenv("TIVLAN_COM4");
  char device[kPathMax];
  EXPECT_FALSE(comm::DevicePathOf("COM4", device, sizeof device));

  // A UART whose /dev node is missing still leads there: present tells the difference.
  const FakeTree tree;
  tree.Build({"", {{"ttyS2", 4}}, {}, {}, {}, {}, {}});
  ::setenv("TIVLAN_DEVICE_ROOT", (tree.Root() + "/").c_str(), 1);  // a trailing slash changes nothing
  ::unsetenv("TIVLAN_COM3");
  const port_map::Target target = port_map::TargetOf(3);
  EXPECT_EQ(target.device, tree.Expand("@ttyS2"));
  EXPECT_TRUE(target.leads);
  EXPECT_FALSE(target.present);
  EXPECT_FALSE(target.accessible);
  ASSERT_TRUE(comm::DevicePathOf("COM3", device, sizeof device));
  EXPECT_STREQ(device, target.device);
  comm::OpenError error;
  EXPECT_EQ(comm::OpenDevice(device, &error), comm::InvalidHandle);
  EXPECT_EQ(error.reason, comm::OpenReason::NotFound);
  EXPECT_STREQ(error.device, target.device) << "the open names the device it tried";
  EXPECT_EQ(error.systemCode, ENOENT);
}

TEST(PortMap, ComsBeyondEightTakeOnlyTheirVariable) {
  test_support::KeepOffRealPorts();
  ::setenv("TIVLAN_COM12", "/tmp/tivlan-com12", 1);
  EXPECT_STREQ(port_map::TargetOf(12).device, "/tmp/tivlan-com12");
  ::unsetenv("TIVLAN_COM12");
  // Looked up again after the variable is gone, which shows that the environment is read on each
  // call and the earlier answer is not kept.
  EXPECT_FALSE(port_map::TargetOf(12).leads);
  // Numbers below 1 are accepted as input and must give a target that leads nowhere.
  EXPECT_FALSE(port_map::TargetOf(0).leads);
  EXPECT_FALSE(port_map::TargetOf(-3).leads);
}

}  // namespace
