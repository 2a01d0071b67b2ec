#pragma once
// Faults on demand: what the stand-in does wrong, for every exchange or for
// the Nth accepted host frame only (`KIND@N`, counting from 1).

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "i18n/catalogue.h"
#include "sim/printer_model.h"
#include "sim/reply_writer.h"

namespace sim {

enum class FaultKind {
  Silence,
  Refuse,
  Checksum,
  Status,
  Noise,
  Pieces,
  Double,
  Cut,
  Stray03,
  Commas,
  Longest,
  Hangup,
  RefuseAfter,
  Late,
  Mute,
  Gone,
  Reject,
};

struct FaultInfo {
  FaultKind kind;
  std::string_view name;  // as written on the command line
  std::string_view help;  // one line for --help
};

inline constexpr std::array<FaultInfo, 17> kFaultTable{{
    {FaultKind::Silence, "silence", i18n::Mark("no answer at all; the command is not carried out")},
    {FaultKind::Refuse, "refuse", i18n::Mark("answer the single byte 0x15; the command is not carried out")},
    {FaultKind::Checksum, "checksum", i18n::Mark("the reply's last checksum digit is wrong")},
    {FaultKind::Status, "status=B:b[,B:b...] | status=HEX",
     i18n::Mark("set bit b (0..7) of status byte B (0..5); or send the six status\n"
     "      bytes given as 12 hex digits exactly as written (bit 7 too)")},
    {FaultKind::Noise, "noise", i18n::Mark("a few bytes below and above 0x20 (never 01, 03, 15) before the reply")},
    {FaultKind::Pieces, "pieces", i18n::Mark("the reply in 3 pieces with 20 ms between them")},
    {FaultKind::Double, "double", i18n::Mark("the reply sent twice")},
    {FaultKind::Cut, "cut", i18n::Mark("the reply without its closing 0x03, and nothing more")},
    {FaultKind::Stray03, "stray03", i18n::Mark("a lone 0x03 before the reply")},
    {FaultKind::Commas, "commas", i18n::Mark("a header line read answers 25 comma-separated fields (24 commas)")},
    {FaultKind::Longest, "longest", i18n::Mark("reply data of 212 bytes, the most the length byte allows")},
    {FaultKind::Hangup, "hangup",
     i18n::Mark("half a reply; once the tool has read it (2 s at most) hang up the line and exit")},
    {FaultKind::RefuseAfter, "refuse-after",
     i18n::Mark("the clean reply, then the single byte 0x15 at once; the command is carried out")},
    {FaultKind::Late, "late=MS", i18n::Mark("answer MS milliseconds later than the turnaround says (0..60000)")},
    {FaultKind::Mute, "mute", i18n::Mark("no answer at all, but the command is carried out")},
    {FaultKind::Gone, "gone", i18n::Mark("the whole reply; once the tool has read it hang up the line and exit")},
    {FaultKind::Reject, "reject",
     i18n::Mark("answer with the syntax-error bit (status byte 0, bit 0); the command is not carried out")},
}};

struct Fault {
  FaultKind kind = FaultKind::Silence;
  unsigned frame = 0;  // 0: every frame
  StatusBits setBits{};
  bool rawStatus = false;
  WireStatus raw{};
  int lateMs = 0;  // late: the extra wait before the answer
};

// Parses "KIND" or "KIND@N". On failure returns false and says why in error.
bool ParseFault(std::string_view text, Fault& out, std::string& error);

// Everything that applies to one exchange.
struct FaultPlan {
  bool silence = false;
  bool refuse = false;
  bool checksum = false;
  bool noise = false;
  bool pieces = false;
  bool twice = false;
  bool cut = false;
  bool stray03 = false;
  bool commas = false;
  bool longest = false;
  bool hangup = false;
  bool refuseAfter = false;
  bool mute = false;
  bool gone = false;
  bool reject = false;
  int lateMs = 0;
  StatusBits setBits{};
  bool rawStatus = false;
  WireStatus raw{};
};

FaultPlan PlanFor(std::span<const Fault> faults, unsigned frameNumber);

// The bytes of the noise fault.
std::span<const std::uint8_t> NoiseBytes();
// The reply data of the commas fault: "1,2,...,25".
std::span<const std::uint8_t> CommasData();
// The reply data of the longest fault: kMaxReplyData printable bytes.
std::span<const std::uint8_t> LongestData();

}  // namespace sim
