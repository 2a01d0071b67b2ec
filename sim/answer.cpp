#include "sim/answer.h"

#include "sim/reply_writer.h"

namespace sim {
namespace {

void Append(WireAnswer& out, std::span<const std::uint8_t> bytes) {
  for (std::uint8_t b : bytes) {
    if (out.size < out.bytes.size()) {
      out.bytes[out.size++] = b;
    }
  }
}

WireStatus StatusFor(const sim::Answer& answer, const FaultPlan& plan) {
  WireStatus status = plan.rawStatus ? plan.raw : MarkStatus(answer.status);
  // Planned bits are ORed in last, over raw bytes too, so they can set a bit but not clear one:
  // 0x40 with bit 0 gives 0x41.
  for (std::size_t i = 0; i < kStatusCount; ++i) {
    status[i] = static_cast<std::uint8_t>(status[i] | plan.setBits[i]);
  }
  return status;
}

}  // namespace

WireAnswer ComposeAnswer(const HostFrame& frame, const FaultPlan& plan, PrinterModel& model) {
  WireAnswer out;
  out.lateMs = plan.lateMs;
  if (plan.silence && !plan.hangup) {
    return out;  // as if the frame never arrived
  }
  if (plan.refuse && !plan.hangup) {
    Append(out, std::span<const std::uint8_t>(&kRefusal, 1));
    return out;
  }

  // A rejected command is answered with the syntax error and changes nothing,
  // as a printer answers a command it could not parse.
  sim::Answer answer;
  if (plan.reject) {
    SetStatusBit(answer.status, kSyntaxError);
  } else {
    answer = model.Handle(frame.command, frame.Data());
  }
  if (plan.mute) {
    return out;  // carried out, and not a word
  }
  std::span<const std::uint8_t> data = answer.Data();
  if (plan.commas && answer.isLineRead) {
    data = CommasData();
  }
  if (plan.longest) {
    data = LongestData();
  }

  ReplyFrame reply = BuildReply(frame.sequence, frame.command, data, StatusFor(answer, plan));
  if (plan.checksum) {
    // The last digit, changed but still a digit (0x30..0x3F).
    std::uint8_t& digit = reply.bytes[reply.size - 2];
    digit = static_cast<std::uint8_t>(digit ^ 0x01);
  }

  if (plan.noise) {
    Append(out, NoiseBytes());
  }
  if (plan.stray03) {
    Append(out, std::span<const std::uint8_t>(&kTerminator, 1));
  }

  if (plan.hangup) {
    Append(out, reply.Bytes().first(reply.size / 2));
    out.hangUpAfter = true;
    return out;
  }
  const std::span<const std::uint8_t> sent = plan.cut ? reply.Bytes().first(reply.size - 1) : reply.Bytes();
  Append(out, sent);
  if (plan.twice) {
    Append(out, sent);
  }
  if (plan.refuseAfter) {
    Append(out, std::span<const std::uint8_t>(&kRefusal, 1));
  }
  if (plan.gone) {
    out.hangUpAfter = true;
  }
  out.pieces = plan.pieces;
  return out;
}

}  // namespace sim
