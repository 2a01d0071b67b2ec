#pragma once
// What goes on the wire in answer to one accepted host frame: the printer's
// reply, shaped by the faults planned for this exchange.

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "sim/faults.h"
#include "sim/host_frame_reader.h"
#include "sim/printer_model.h"
#include "sim/wire.h"

namespace sim {

inline constexpr std::size_t kPieceCount = 3;
inline constexpr int kPieceGapMs = 20;

struct WireAnswer {
  // Noise, a stray 03 and the reply twice at most.
  std::array<std::uint8_t, 16 + 2 * kMaxReplyFrame> bytes{};
  std::size_t size = 0;
  bool pieces = false;       // send in kPieceCount pieces, kPieceGapMs apart
  bool hangUpAfter = false;  // close the line once the bytes are out and the tool has read them
  int lateMs = 0;            // an extra wait before the bytes, after the turnaround

  std::span<const std::uint8_t> Bytes() const { return {bytes.data(), size}; }
};

// Runs the command on the model (unless the fault plan says the frame is lost
// or refused) and builds the bytes of the answer.
WireAnswer ComposeAnswer(const HostFrame& frame, const FaultPlan& plan, PrinterModel& model);

}  // namespace sim
