// A Wayland session: the window opens there when Qt's Wayland plugin is
// installed and the compositor's socket answers, and otherwise the display
// check says why, so that Qt never gets to abort on a platform it cannot start.

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <QLibraryInfo>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "environment.h"
#include "vcl/Forms.h"

namespace {

namespace fs = std::filesystem;

// A socket at path that takes connections (listening) or a dead one left behind (not listening).
class UnixSocket {
 public:
  // bound() tells whether every step needed succeeded: bind alone for a dead socket, bind and
  // listen for a live one. The constructor does not fail by itself, so tests must check it.
  UnixSocket(const fs::path& path, bool listening) {
    fd_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // copy writes no terminating zero. The address is zeroed above and the last byte is left
    // alone, so the path always ends properly; a path too long for sun_path would be cut.
    path.string().copy(address.sun_path, sizeof address.sun_path - 1);
    bound_ = ::bind(fd_, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0 &&
             (!listening || ::listen(fd_, 4) == 0);
    // Closing the descriptor does not remove the socket's file. The path stays, but a connection
    // to it is refused, as after a compositor that crashed.
    if (!listening) {
      ::close(fd_);
      fd_ = -1;
    }
  }
  // Closes the live socket only; the files of both go with the folder in TearDown.
  ~UnixSocket() {
    if (fd_ >= 0) {
      ::close(fd_);
    }
  }
  // A copy would close the same descriptor a second time.
  UnixSocket(const UnixSocket&) = delete;
  UnixSocket& operator=(const UnixSocket&) = delete;
  bool bound() const { return bound_; }

 private:
  int fd_ = -1;
  bool bound_ = false;
};

// Looks in the plugin folder Qt itself reports. With the error code given, a folder that cannot be
// read yields an empty walk and false, not an exception.
bool SystemHasWaylandPlugin() {
  const fs::path folder = fs::path(QLibraryInfo::path(QLibraryInfo::PluginsPath).toStdString()) / "platforms";
  std::error_code error;
  for (const auto& entry : fs::directory_iterator(folder, error)) {
    if (entry.path().filename().string().starts_with("libqwayland")) {
      return true;
    }
  }
  return false;
}

// A std::string must not be built from the null that getenv gives for an unset variable.
std::string EnvOr(const char* name, const char* otherwise) {
  const char* value = std::getenv(name);
  return value != nullptr ? value : otherwise;
}

class WaylandDisplay : public testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test programs running side by side out of each other's folders;
    // remove_all clears what an earlier process with the same id may have left.
    root_ = fs::temp_directory_path() / ("tivlan-wayland-" + std::to_string(::getpid()));
    fs::remove_all(root_);
    fs::create_directories(root_ / "with-plugin" / "platforms");
    fs::create_directories(root_ / "without-plugin" / "platforms");
    fs::create_directories(root_ / "run");
    // Plain text under a plugin's name: it can be found in the folder but never loaded.
    std::ofstream(root_ / "with-plugin" / "platforms" / "libqwayland-generic.so")
        << "not loaded by the check";
  }
  void TearDown() override { fs::remove_all(root_); }
  fs::path root_;
};

TEST_F(WaylandDisplay, TheWindowOpensThereOnlyWhenThePluginIsInstalledAndTheCompositorAnswers) {
  // Both sockets must outlive the loop below, since the cases connect by name to what lies in the
  // run folder.
  const UnixSocket compositor(root_ / "run" / "wayland-live", true);
  const UnixSocket gone(root_ / "run" / "wayland-gone", false);
  ASSERT_TRUE(compositor.bound());
  ASSERT_TRUE(gone.bound());
  // The table keeps only a pointer into this string, so it has to live as long as the cases.
  const std::string absolute = (root_ / "run" / "wayland-live").string();
  struct Case {
    const char* platform;  // QT_QPA_PLATFORM
    const char* display;   // DISPLAY (no X server at :4242)
    const char* wayland;   // WAYLAND_DISPLAY
    bool plugin;
    bool available;
    const char* why;            // a part of the reason, when not available
    const char* platformAfter;  // QT_QPA_PLATFORM after the check ("-": unset)
  };
  // The last column shows what the check writes. With Wayland alone and working, an unset platform
  // becomes "wayland"; when Wayland fails and there is no X display, it stays unset. With DISPLAY
  // also set and no plugin it becomes "xcb", so the reason is then about :4242. "wayland-gone" has
  // a file nobody answers on, "wayland-nothing" has no file.
  const Case cases[] = {
      {nullptr, nullptr, "wayland-live", true, true, "", "wayland"},
      {nullptr, nullptr, absolute.c_str(), true, true, "", "wayland"},
      {nullptr, nullptr, "wayland-live", false, false, "qt6-wayland", "-"},
      {nullptr, nullptr, "wayland-gone", true, false, "Wayland wayland-gone", "-"},
      {nullptr, nullptr, "wayland-nothing", true, false, "Wayland wayland-nothing", "-"},
      {"wayland", nullptr, "wayland-live", true, true, "", "wayland"},
      {"wayland", ":4242", "wayland-live", false, false, "qt6-wayland", "wayland"},
      // An X display beside it: Qt picks when Wayland works; without the plugin, never Wayland.
      {nullptr, ":4242", "wayland-live", true, true, "", "-"},
      {nullptr, ":4242", "wayland-live", false, false, ":4242", "xcb"},
      {"xcb", ":4242", "wayland-live", true, false, ":4242", "xcb"},
  };
  const bool systemPlugin = SystemHasWaylandPlugin();
  for (const Case& c : cases) {
    if (!c.plugin && systemPlugin) {
      continue;  // Qt's own plugin folder has the plugin on this machine: "missing" cannot be made
    }
    Environment environment;
    environment.Set("QT_QPA_PLATFORM", c.platform);
    environment.Set("DISPLAY", c.display);
    environment.Set("WAYLAND_DISPLAY", c.wayland);
    environment.Set("XDG_RUNTIME_DIR", (root_ / "run").c_str());
    environment.Set("QT_PLUGIN_PATH", (root_ / (c.plugin ? "with-plugin" : "without-plugin")).c_str());
    // Unset, so that a plugin folder named in the caller's environment cannot stand in for the one
    // under test.
    environment.Set("QT_QPA_PLATFORM_PLUGIN_PATH", nullptr);
    // Names the case in a failure, for example "- :4242 wayland-live no plugin".
    const std::string label = std::string(c.platform != nullptr ? c.platform : "-") + " " +
                              (c.display != nullptr ? c.display : "-") + " " + c.wayland +
                              (c.plugin ? " plugin" : " no plugin");
    std::string why = "stale";
    EXPECT_EQ(TApplication::DisplayAvailable(why), c.available) << label << ": " << why;
    if (c.available) {
      EXPECT_EQ(why, "") << label;
    } else {
      EXPECT_NE(why.find(c.why), std::string::npos) << label << ": " << why;
      EXPECT_EQ(why.find('\n'), std::string::npos) << label;
    }
    EXPECT_EQ(EnvOr("QT_QPA_PLATFORM", "-"), c.platformAfter) << label;
  }
}

// The plugin is in place here, so the runtime folder is all that Wayland lacks: a relative name
// such as wayland-0 is looked up in XDG_RUNTIME_DIR. The reason must name both displays, and the
// platform must be left unset.
TEST_F(WaylandDisplay, NoRuntimeFolderMeansNoCompositorToReach) {
  Environment environment;
  environment.Set("QT_QPA_PLATFORM", nullptr);
  environment.Set("DISPLAY", nullptr);
  environment.Set("WAYLAND_DISPLAY", "wayland-0");
  environment.Set("XDG_RUNTIME_DIR", nullptr);
  environment.Set("QT_PLUGIN_PATH", (root_ / "with-plugin").c_str());
  std::string why;
  EXPECT_FALSE(TApplication::DisplayAvailable(why));
  EXPECT_NE(why.find("DISPLAY не задан"), std::string::npos) << why;
  EXPECT_NE(why.find("wayland-0"), std::string::npos) << why;
  EXPECT_EQ(std::getenv("QT_QPA_PLATFORM"), nullptr);
}

}  // namespace
