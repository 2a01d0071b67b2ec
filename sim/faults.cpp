/*
 * Turns fault texts from the command line into Fault records, then merges those that apply to one
 * exchange into a FaultPlan. ParseFault takes off the @N suffix first and reads the kind from what
 * is left; PlanFor later matches that N against the number of the current host frame. The plan
 * just gathers switches and values: ComposeAnswer decides which of them win when several are set.
 * The fixed payloads are constants, so the spans handed out stay valid for the whole run.
 */
#include "sim/faults.h"

#include <charconv>

namespace sim {
namespace {

// A sign, a space or trailing text makes it fail, because from_chars must stop exactly at the end:
// "3x" stops at the x. A number too large for unsigned fails through ec.
bool ParseUnsigned(std::string_view text, unsigned& out) {
  if (text.empty()) {
    return false;
  }
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, out);
  return ec == std::errc() && ptr == end;
}

int HexValue(char c) {
  if (c >= '0' && c <= '9') {
    return c - '0';
  }
  if (c >= 'a' && c <= 'f') {
    return c - 'a' + 10;
  }
  if (c >= 'A' && c <= 'F') {
    return c - 'A' + 10;
  }
  return -1;
}

// Wants exactly two digits per status byte, high digit first: "8A" gives 8 * 16 + 10 = 0x8A. On a
// bad digit the bytes before it are already in out.
bool ParseRawStatus(std::string_view hex, WireStatus& out) {
  if (hex.size() != 2 * kStatusCount) {
    return false;
  }
  for (std::size_t i = 0; i < kStatusCount; ++i) {
    const int hi = HexValue(hex[2 * i]);
    const int lo = HexValue(hex[2 * i + 1]);
    if (hi < 0 || lo < 0) {
      return false;
    }
    out[i] = static_cast<std::uint8_t>(hi * 16 + lo);
  }
  return true;
}

// "B:b[,B:b...]"
bool ParseStatusBits(std::string_view list, StatusBits& out) {
  while (true) {
    const auto comma = list.find(',');
    const std::string_view item = list.substr(0, comma);
    const auto colon = item.find(':');
    unsigned byte = 0;
    unsigned bit = 0;
    // The colon test comes first, since colon + 1 would wrap to 0 without one. It also refuses a
    // trailing comma, which leaves an empty item.
    if (colon == std::string_view::npos || !ParseUnsigned(item.substr(0, colon), byte) ||
        !ParseUnsigned(item.substr(colon + 1), bit) || byte >= kStatusCount || bit > 7) {
      return false;
    }
    // "0:1,0:3" gives 0x02 | 0x08 = 0x0A in byte 0; naming a bit twice changes nothing.
    out[byte] = static_cast<std::uint8_t>(out[byte] | (1u << bit));
    if (comma == std::string_view::npos) {
      return true;
    }
    list.remove_prefix(comma + 1);
  }
}

bool ParseStatus(std::string_view value, Fault& out) {
  // A colon cannot occur among hex digits, so it tells the two forms apart.
  if (value.find(':') == std::string_view::npos) {
    out.rawStatus = true;
    return ParseRawStatus(value, out.raw);
  }
  return ParseStatusBits(value, out.setBits);
}

template <std::size_t N>
constexpr std::array<std::uint8_t, N> LongestPattern() {
  std::array<std::uint8_t, N> bytes{};
  for (std::size_t i = 0; i < N; ++i) {
    bytes[i] = static_cast<std::uint8_t>('A' + i % 26);
  }
  return bytes;
}

constexpr unsigned kMaxLateMs = 60000;
// With the stray 0x03 and a closing 0x15 these make 12 extra bytes, within the 16 that WireAnswer
// reserves beside two replies.
constexpr std::array<std::uint8_t, 10> kNoise{0x00, 0x02, 0x05, 0x1B, 0x1F, 0x20, 0x41, 0x7F, 0xC8, 0xFF};
constexpr std::string_view kCommas = "1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18,19,20,21,22,23,24,25";
constexpr auto kLongest = LongestPattern<kMaxReplyData>();

}  // namespace

bool ParseFault(std::string_view text, Fault& out, std::string& error) {
  out = Fault{};
  std::string_view kind = text;
  const auto at = text.rfind('@');
  if (at != std::string_view::npos) {
    kind = text.substr(0, at);
    // Frame 0 stands for every frame in Fault, so "@0" is refused here rather than taken as no
    // suffix.
    if (!ParseUnsigned(text.substr(at + 1), out.frame) || out.frame == 0) {
      error = "fault '" + std::string(text) + "': after @ comes a frame number from 1";
      return false;
    }
  }
  const auto equals = kind.find('=');
  const std::string_view name = kind.substr(0, equals);
  if (name == "status") {
    out.kind = FaultKind::Status;
    if (equals == std::string_view::npos || !ParseStatus(kind.substr(equals + 1), out)) {
      error = "fault '" + std::string(text) +
              "': write status=B:b (byte 0..5, bit 0..7, several separated by commas) "
              "or status= and 12 hex digits";
      return false;
    }
    return true;
  }
  if (name == "late") {
    out.kind = FaultKind::Late;
    unsigned ms = 0;
    if (equals == std::string_view::npos || !ParseUnsigned(kind.substr(equals + 1), ms) || ms > kMaxLateMs) {
      error = "fault '" + std::string(text) + "': write late=MS, milliseconds from 0 to " +
              std::to_string(kMaxLateMs);
      return false;
    }
    out.lateMs = static_cast<int>(ms);
    return true;
  }
  for (const FaultInfo& info : kFaultTable) {
    // Compares kind, not name, so a plain fault with a value, such as "noise=1", is unknown.
    if (info.kind != FaultKind::Status && info.kind != FaultKind::Late && info.name == kind) {
      out.kind = info.kind;
      return true;
    }
  }
  error = "unknown fault '" + std::string(text) + "' (see --help for the list)";
  return false;
}

FaultPlan PlanFor(std::span<const Fault> faults, unsigned frameNumber) {
  FaultPlan plan;
  for (const Fault& fault : faults) {
    if (fault.frame != 0 && fault.frame != frameNumber) {
      continue;
    }
    switch (fault.kind) {
      case FaultKind::Silence:
        plan.silence = true;
        break;
      case FaultKind::Refuse:
        plan.refuse = true;
        break;
      case FaultKind::Checksum:
        plan.checksum = true;
        break;
      case FaultKind::Noise:
        plan.noise = true;
        break;
      case FaultKind::Pieces:
        plan.pieces = true;
        break;
      case FaultKind::Double:
        plan.twice = true;
        break;
      case FaultKind::Cut:
        plan.cut = true;
        break;
      case FaultKind::Stray03:
        plan.stray03 = true;
        break;
      case FaultKind::Commas:
        plan.commas = true;
        break;
      case FaultKind::Longest:
        plan.longest = true;
        break;
      case FaultKind::Hangup:
        plan.hangup = true;
        break;
      case FaultKind::RefuseAfter:
        plan.refuseAfter = true;
        break;
      case FaultKind::Late:
        // Delays add up: late=100 with late=200@3 waits 300 ms on frame 3 and 100 ms on the
        // others.
        plan.lateMs += fault.lateMs;
        break;
      case FaultKind::Mute:
        plan.mute = true;
        break;
      case FaultKind::Gone:
        plan.gone = true;
        break;
      case FaultKind::Reject:
        plan.reject = true;
        break;
      case FaultKind::Status:
        // The last matching raw status replaces earlier ones, while set bits gather from them all;
        // StatusFor then puts the bits on top of the raw bytes.
        if (fault.rawStatus) {
          plan.rawStatus = true;
          plan.raw = fault.raw;
        }
        for (std::size_t i = 0; i < kStatusCount; ++i) {
          plan.setBits[i] = static_cast<std::uint8_t>(plan.setBits[i] | fault.setBits[i]);
        }
        break;
    }
  }
  return plan;
}

std::span<const std::uint8_t> NoiseBytes() {
  return kNoise;
}

std::span<const std::uint8_t> CommasData() {
  return {reinterpret_cast<const std::uint8_t*>(kCommas.data()), kCommas.size()};
}

std::span<const std::uint8_t> LongestData() {
  return kLongest;
}

}  // namespace sim
