// The display: whether one can be opened, and sending what waits for it.

#include <xcb/xcb.h>

#include <QGuiApplication>
#include <cstdlib>
#include <string>
#include <string_view>

#include "i18n/catalogue.h"
#include "i18n/format.h"
#include "vcl/Forms.h"
#include "vcl/qt/QtPlatform.h"

namespace {

// Platforms that draw without a display server of their own.
constexpr std::string_view kHeadless[] = {"offscreen", "minimal", "minimalegl", "vnc", "linuxfb", "eglfs"};

std::string_view Env(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr ? std::string_view(value) : std::string_view();
}

// The connection that found the display open stays open until the
// application has its own: an X server whose last client leaves resets
// itself, and a connection made during the reset is refused.
xcb_connection_t* g_probe = nullptr;

}  // namespace

bool TApplication::DisplayAvailable(std::string& why) {
  why.clear();
  const std::string_view platform = Env("QT_QPA_PLATFORM");
  // "vnc:size=800x600": the name is what comes before the options.
  const std::string_view name = platform.substr(0, platform.find(':'));
  for (const std::string_view headless : kHeadless) {
    if (name == headless) {
      return true;
    }
  }
  switch (vcl_qt::ChooseWayland(name, why)) {
    case vcl_qt::WaylandChoice::kOpens:
      return true;
    case vcl_qt::WaylandChoice::kFails:
      return false;
    case vcl_qt::WaylandChoice::kNotWayland:
      break;
  }
  const std::string_view display = Env("DISPLAY");
  if (display.empty()) {
    why = i18n::Tr("DISPLAY не задан");
    return false;
  }
  xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
  const bool opened = xcb_connection_has_error(connection) == 0;
  if (!opened) {
    xcb_disconnect(connection);
    why = i18n::Format(i18n::Tr("не открывается дисплей {1}"), {display});
    return false;
  }
  vcl_qt::ReleaseDisplayProbe();
  g_probe = connection;
  return true;
}

namespace vcl_qt {

void ReleaseDisplayProbe() {
  if (g_probe != nullptr) {
    xcb_disconnect(g_probe);
    g_probe = nullptr;
  }
}

void FlushDisplay() {
  const auto* x11 =
      qGuiApp != nullptr ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
  if (x11 != nullptr && x11->connection() != nullptr) {
    xcb_flush(x11->connection());
  }
}

}  // namespace vcl_qt
