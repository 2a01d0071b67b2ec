#pragma once
// The Wine lab that scripts/windows/test.sh sets up before any Windows test
// runs: COM ports mapped through HKLM\Software\Wine\Ports to Linux
// pseudo-terminals, each with a printer stand-in in one role. This table and
// the one in test.sh describe the same lab.

#include <cstdint>
#include <string>

namespace wine_lab {

inline constexpr int32_t kPrinter = 1;        // answers as the printer does; records every frame
inline constexpr int32_t kSilent = 2;         // never answers
inline constexpr int32_t kRefusing = 3;       // answers every frame with 0x15
inline constexpr int32_t kBadChecksum = 4;    // replies with a wrong checksum digit
inline constexpr int32_t kOutOfPaper = 5;     // status byte 2 bit 0 set in every reply
inline constexpr int32_t kHangsUp = 6;        // sends half a reply, then hangs up for good
inline constexpr int32_t kMissingDevice = 7;  // mapped to a path with no device behind it
inline constexpr int32_t kNoisy = 8;          // control bytes and stray text before each reply
inline constexpr int32_t kInPieces = 9;       // each reply in three pieces, 20 ms apart
// No entry in Wine's ports at all. Wine gives the machine's own serial devices
// the first COM names left free (10, 11, ...); the lab takes those away, and
// no test opens them.
inline constexpr int32_t kNoPort = 99;

// "\\.\COMn", as the link names its ports.
std::string ComName(int32_t port);

// Whether this process runs under Wine rather than on Windows.
bool UnderWine();

}  // namespace wine_lab
