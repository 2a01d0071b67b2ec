#pragma once
// The printer's side of the link behaviour suite (link_behaviour_test.cpp),
// which runs unchanged on both platforms. Each platform gives its own lab:
// on Linux the printer stand-in on pseudo-terminals behind TIVLAN_COMn
// (tests/link/pty_lab.cpp), on Windows the COM ports that the Wine lab maps
// to stand-ins (tests/win32/wine_link_lab.cpp). The port numbers are the
// same in both, those of tests/win32/wine_lab.h.

#include <cstdint>
#include <string>

#include "link/link.h"

namespace link_lab {

enum class Role {
  Printer,        // answers as the printer does; records every frame
  Silent,         // never answers
  Refusing,       // answers every frame with 0x15
  BadChecksum,    // replies with a wrong checksum digit
  OutOfPaper,     // status byte 2 bit 0 set in every reply
  HangsUp,        // sends half a reply, then hangs up for good
  MissingDevice,  // leads to a path with no device behind it
  Noisy,          // control bytes and stray text before each reply
  InPieces,       // each reply in three pieces, 20 ms apart
  NoPort,         // leads nowhere at all
};

// The COM number of a printer in this role (on Linux started when first asked for).
int32_t Port(Role role);

// The file where the Printer role records one line per host frame:
// "seq=21\tcmd=74\thex=57\ttext=W".
std::string RecordPath();

// Whether a second open of a port this program holds is refused (Wine opens it again).
bool HeldPortsAreRefused();

// Whether a line that hangs up while a reply is awaited reads as lost (Wine
// reads a hung-up line as one that stays silent; the next write fails there too).
bool HangUpsReadAsLost();

// A window that results may be posted to, and its end.
WindowHandle NewWindow();
void EndWindow(WindowHandle window);

}  // namespace link_lab
