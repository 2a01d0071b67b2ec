// Whether the window goes to a Wayland compositor, and whether it can.
//
// Qt aborts the program when the platform it picks cannot start: a Wayland
// session without Qt's Wayland plugin, or WAYLAND_DISPLAY naming no
// compositor, ends in abort() before any window. So the display check asks
// here first: Qt's Wayland plugin is in one of the folders Qt loads platform
// plugins from, and the compositor's socket takes a connection. When there is
// no X display beside it, the platform is then set to "wayland", because Qt
// on its own would try X; when the plugin is missing but an X display is
// there, the platform is set to "xcb", so that Qt never tries Wayland.
//
// At the end, the connection is settled before Qt closes it. Qt 6.4's
// reader thread is handed each read by the main thread; when its stop comes
// after a read was handed but before the thread polls, it leaves that read
// open, and its second reader thread (frame callbacks) then waits for it in
// wl_display_read_events forever: QApplication's destructor never returns.
// A round trip on a queue of the program's own, once the last event was
// processed, returns only when every read handed out has ended (libwayland
// reads once all readers are in), and with no event processed after it,
// nothing hands out another before the threads stop.

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <wayland-client-core.h>

#include <QGuiApplication>
#include <QLibraryInfo>
#include <qpa/qplatformnativeinterface.h>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "i18n/catalogue.h"
#include "i18n/format.h"
#include "vcl/qt/QtPlatform.h"

namespace vcl_qt {
namespace {

std::string_view Env(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr ? std::string_view(value) : std::string_view();
}

// The folders Qt loads platform plugins from.
std::vector<std::filesystem::path> PlatformPluginFolders() {
  std::vector<std::filesystem::path> folders;
  if (const std::string_view own = Env("QT_QPA_PLATFORM_PLUGIN_PATH"); !own.empty()) {
    folders.emplace_back(own);
  }
  std::string_view paths = Env("QT_PLUGIN_PATH");
  while (!paths.empty()) {
    const std::size_t colon = paths.find(':');
    const std::string_view one = paths.substr(0, colon);
    if (!one.empty()) {
      folders.push_back(std::filesystem::path(one) / "platforms");
    }
    paths = colon == std::string_view::npos ? std::string_view() : paths.substr(colon + 1);
  }
  folders.push_back(std::filesystem::path(QLibraryInfo::path(QLibraryInfo::PluginsPath).toStdString()) /
                    "platforms");
  return folders;
}

// Qt's Wayland platform plugins are libqwayland-generic.so, libqwayland-egl.so, ...
bool WaylandPluginInstalled() {
  for (const std::filesystem::path& folder : PlatformPluginFolders()) {
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
      const std::string name = entry.path().filename().string();
      if (name.starts_with("libqwayland") && name.ends_with(".so")) {
        return true;
      }
    }
  }
  return false;
}

// The compositor's socket: WAYLAND_DISPLAY itself when it is a path, else in XDG_RUNTIME_DIR.
std::string SocketPath(std::string_view display) {
  if (display.starts_with('/')) {
    return std::string(display);
  }
  const std::string_view runtime = Env("XDG_RUNTIME_DIR");
  return runtime.empty() ? std::string() : std::string(runtime) + "/" + std::string(display);
}

bool CompositorAnswers(const std::string& path) {
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  if (path.empty() || path.size() >= sizeof address.sun_path) {
    return false;
  }
  path.copy(address.sun_path, path.size());
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) {
    return false;
  }
  const bool connected = ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
  ::close(fd);
  return connected;
}

// Whether a window can open on the Wayland display; when not, why (one line).
bool WaylandReady(std::string_view display, std::string& why) {
  if (display.empty()) {
    why = i18n::Tr("WAYLAND_DISPLAY не задан");
    return false;
  }
  if (!WaylandPluginInstalled()) {
    why = i18n::Tr("для Wayland у Qt нет модуля: установите пакет qt6-wayland");
    return false;
  }
  if (!CompositorAnswers(SocketPath(display))) {
    why = i18n::Format(i18n::Tr("не открывается дисплей Wayland {1}"), {display});
    return false;
  }
  return true;
}

}  // namespace

WaylandChoice ChooseWayland(std::string_view platform, std::string& why) {
  const std::string_view display = Env("WAYLAND_DISPLAY");
  if (platform.starts_with("wayland")) {
    return WaylandReady(display, why) ? WaylandChoice::kOpens : WaylandChoice::kFails;
  }
  if (!platform.empty() || display.empty()) {
    return WaylandChoice::kNotWayland;
  }
  const bool x11 = !Env("DISPLAY").empty();
  if (WaylandReady(display, why)) {
    why.clear();
    if (!x11) {
      ::setenv("QT_QPA_PLATFORM", "wayland", 1);
    }
    return WaylandChoice::kOpens;
  }
  if (x11) {
    why.clear();
    ::setenv("QT_QPA_PLATFORM", "xcb", 1);
    return WaylandChoice::kNotWayland;
  }
  why = i18n::Format(i18n::Tr("DISPLAY не задан, а {1}"), {why});
  return WaylandChoice::kFails;
}

void SettleWayland() {
  if (qGuiApp == nullptr || !QGuiApplication::platformName().startsWith(QStringLiteral("wayland"))) {
    return;
  }
  QPlatformNativeInterface* native = QGuiApplication::platformNativeInterface();
  auto* display =
      native != nullptr ? static_cast<wl_display*>(native->nativeResourceForIntegration("wl_display")) : nullptr;
  if (display == nullptr) {
    return;
  }
  wl_event_queue* own = wl_display_create_queue(display);
  if (own == nullptr) {
    return;
  }
  // -1 only when the connection broke: then no thread reads any more either.
  [[maybe_unused]] const int dispatched = wl_display_roundtrip_queue(display, own);
  wl_event_queue_destroy(own);
}

}  // namespace vcl_qt
