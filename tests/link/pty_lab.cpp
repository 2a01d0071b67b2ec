// The link behaviour suite's lab on Linux: one printer stand-in per role, on
// its own pseudo-terminal, started when a case first asks for the role, with
// TIVLAN_COMn pointing at it; the machine's own ports stay out of reach.
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "link_lab.h"
#include "support/no_real_ports.h"
#include "support/stand_in.h"

namespace link_lab {
namespace {

struct RoleEntry {
  Role role;
  int32_t port;
  std::vector<std::string> options;  // the stand-in's; empty for the two without one
};
const RoleEntry kRoles[] = {
    {Role::Printer, 1, {}},
    {Role::Silent, 2, {"--fault", "silence"}},
    {Role::Refusing, 3, {"--fault", "refuse"}},
    {Role::BadChecksum, 4, {"--fault", "checksum"}},
    {Role::OutOfPaper, 5, {"--fault", "status=2:0"}},
    {Role::HangsUp, 6, {"--fault", "hangup"}},
    {Role::MissingDevice, 7, {}},
    {Role::Noisy, 8, {"--fault", "noise"}},
    {Role::InPieces, 9, {"--fault", "pieces"}},
    {Role::NoPort, 99, {}},
};

// The stand-ins started so far, stopped when the test program ends; and the
// folder that holds the Printer role's record.
std::map<Role, std::unique_ptr<test_support::StandInProcess>> g_running;
struct RecordFolder {
  std::string path;
  RecordFolder() {
    char name[] = "/tmp/tivlan-link-lab-XXXXXX";
    if (::mkdtemp(name) == nullptr) {
      std::abort();
    }
    path = name;
  }
  ~RecordFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path, ignored);
  }
};
const std::string& RecordFile() {
  static const RecordFolder folder;
  static const std::string file = folder.path + "/printer.rec";
  return file;
}

const RoleEntry& EntryOf(Role role) {
  for (const RoleEntry& entry : kRoles) {
    if (entry.role == role) {
      return entry;
    }
  }
  std::abort();
}

}  // namespace

int32_t Port(Role role) {
  test_support::KeepOffRealPorts();
  const RoleEntry& entry = EntryOf(role);
  const std::string variable = "TIVLAN_COM" + std::to_string(entry.port);
  if (role == Role::MissingDevice) {
    ::setenv(variable.c_str(), "/nonexistent/tivlan-lab-port", 1);
  } else if (role == Role::NoPort) {
    ::unsetenv(variable.c_str());
  } else if (g_running.count(role) == 0) {
    std::vector<std::string> options = entry.options;
    if (role == Role::Printer) {
      options = {"--record", RecordFile()};
    }
    auto standIn = std::make_unique<test_support::StandInProcess>();
    if (!standIn->Start(options)) {
      std::abort();  // no stand-in, no lab: nothing below could mean anything
    }
    ::setenv(variable.c_str(), standIn->DevicePath().c_str(), 1);
    g_running[role] = std::move(standIn);
  }
  return entry.port;
}

std::string RecordPath() {
  (void)Port(Role::Printer);
  return RecordFile();
}

bool HeldPortsAreRefused() {
  return true;
}

bool HangUpsReadAsLost() {
  return true;
}

WindowHandle NewWindow() {
  return new int(0);  // any address stands for a window: messages are queued on this thread
}

void EndWindow(WindowHandle window) {
  delete static_cast<int*>(window);
}

}  // namespace link_lab
