#include "sim/server.h"

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "sim/answer.h"
#include "sim/faults.h"
#include "sim/stored_lines.h"

namespace sim {

Server::Server(Pty& pty, PrinterModel& model, Recorder& recorder, const Options& options)
    : pty_(pty),
      model_(model),
      recorder_(recorder),
      options_(options),
      writer_(pty, options.pace, options.TurnaroundMs()),
      storedText_(StoredLinesText(model)) {}

StopReason Server::Run(const volatile std::sig_atomic_t& stop, const sigset_t& waitMask) {
  std::array<std::uint8_t, 256> chunk{};
  while (stop == 0) {
    pollfd pfd{pty_.Master(), POLLIN, 0};
    const int ready = ppoll(&pfd, 1, nullptr, &waitMask);
    if (ready < 0) {
      if (errno == EINTR) {
        continue;
      }
      std::fprintf(stderr, "tivlan-printer-sim: poll: %s\n", std::strerror(errno));
      return StopReason::LineLost;
    }
    if ((pfd.revents & POLLIN) == 0) {
      // Our own slave fd keeps the line up, so this is not the tool closing the port.
      std::fprintf(stderr, "tivlan-printer-sim: the line failed (poll events 0x%x)\n",
                   static_cast<unsigned>(pfd.revents));
      return StopReason::LineLost;
    }
    const ssize_t n = read(pty_.Master(), chunk.data(), chunk.size());
    if (n < 0 && (errno == EAGAIN || errno == EINTR)) {
      continue;
    }
    if (n <= 0) {
      std::fprintf(stderr, "tivlan-printer-sim: read: %s\n", n < 0 ? std::strerror(errno) : "end");
      return StopReason::LineLost;
    }
    if (!HearsTheLine()) {
      continue;
    }
    for (ssize_t i = 0; i < n; ++i) {
      switch (reader_.Feed(chunk[static_cast<std::size_t>(i)])) {
        case FeedResult::Nothing:
          break;
        case FeedResult::Refused:
          OnRefused(reader_.Reason());
          break;
        case FeedResult::Frame:
          if (!OnFrame(reader_.Frame())) {
            return StopReason::HungUp;
          }
          break;
      }
    }
  }
  return StopReason::Signal;
}

bool Server::HearsTheLine() {
  if (options_.baud == 0) {
    return true;
  }
  const long lineBaud = pty_.BaudRate();
  if (lineBaud == options_.baud) {
    silentAt_ = 0;
    return true;
  }
  // At another rate a printer hears only noise: no frame, no refusal. A frame
  // begun at the right rate is lost with it.
  reader_.Reset();
  if (lineBaud != silentAt_) {
    std::fprintf(stderr, "tivlan-printer-sim: the line runs at %ld baud, not %ld: silent\n", lineBaud,
                 options_.baud);
    silentAt_ = lineBaud;
  }
  return false;
}

void Server::OnRefused(RefuseReason reason) {
  std::fprintf(stderr, "tivlan-printer-sim: refused a frame: %.*s\n",
               static_cast<int>(RefuseReasonText(reason).size()), RefuseReasonText(reason).data());
  writer_.Turnaround();
  if (!writer_.Send(std::span<const std::uint8_t>(&kRefusal, 1))) {
    std::fprintf(stderr, "tivlan-printer-sim: nobody took the 0x15\n");
  }
}

// A hang-up throws away what the tool has not read yet; give it a moment to
// read what was sent first (a half reply, or a whole one), as the bytes
// would have been on a real line.
void Server::LetToolRead() {
  constexpr int kStepMs = 10;
  constexpr int kAtLeastMs = 20;
  constexpr int kAtMostMs = 2000;
  for (int waited = 0; waited < kAtMostMs; waited += kStepMs) {
    if (waited >= kAtLeastMs && pty_.Unread() == 0) {
      return;
    }
    LineWriter::Pause(kStepMs);
  }
}

bool Server::OnFrame(const HostFrame& frame) {
  ++accepted_;
  // Recorded before the answer, so that whoever has the answer finds the line.
  if (!recorder_.Append(frame.sequence, frame.command, frame.Data())) {
    std::fprintf(stderr, "tivlan-printer-sim: could not write the record: %s\n", std::strerror(errno));
  }
  const WireAnswer answer = ComposeAnswer(frame, PlanFor(options_.faults, accepted_), model_);
  if (!options_.linesPath.empty() && StoredLinesText(model_) != storedText_) {
    storedText_ = StoredLinesText(model_);
    if (!WriteStoredLines(options_.linesPath, model_)) {
      std::fprintf(stderr, "tivlan-printer-sim: could not write the stored lines: %s\n",
                   std::strerror(errno));
    }
  }
  writer_.AwaitReceived(frame.Data().size() + kHostFrameOverhead);
  if (answer.size > 0) {
    writer_.Turnaround();
    LineWriter::Pause(answer.lateMs);
  }

  bool sent = true;
  const auto bytes = answer.Bytes();
  if (answer.pieces) {
    const std::size_t piece = (bytes.size() + kPieceCount - 1) / kPieceCount;
    for (std::size_t at = 0; at < bytes.size() && sent; at += piece) {
      if (at > 0) {
        LineWriter::Pause(kPieceGapMs);
      }
      sent = writer_.Send(bytes.subspan(at, std::min(piece, bytes.size() - at)));
    }
  } else {
    sent = writer_.Send(bytes);
  }
  if (!sent) {
    std::fprintf(stderr, "tivlan-printer-sim: nobody took the answer\n");
  }

  if (answer.hangUpAfter) {
    std::fprintf(stderr, "tivlan-printer-sim: hanging up (fault)\n");
    LetToolRead();
    pty_.Close();
    return false;
  }
  return true;
}

}  // namespace sim
