/*
 * Puts reply bytes on the pty master, either in one go or one byte per time slot derived from the
 * port's baud rate, and supplies the waits around an answer. The waits share one scheme: read the
 * monotonic clock, add a duration, and sleep to that absolute deadline. Paced calls ask the port
 * for its rate afresh, so a rate the tool changes takes effect from the next frame or reply.
 */
#include "sim/line_writer.h"

#include <poll.h>
#include <time.h>  // NOLINT(modernize-deprecated-headers): clock_gettime and clock_nanosleep are POSIX
#include <unistd.h>

#include <cerrno>
#include <cstdio>

namespace sim {
namespace {

constexpr long kBitsPerByte = 10;  // start bit, 8 data bits, stop bit
constexpr long kFallbackBaud = 9600;
constexpr int kStallTimeoutMs = 1000;
constexpr long kNanosPerSecond = 1'000'000'000;

// The master is non-blocking, so one write may take just part of the bytes, or none when the
// buffer is full. A full buffer is waited on for up to a second, and progress starts a new second,
// so a slow reader does not time out. On false, a leading part may already be sent.
bool WriteAll(int fd, std::span<const std::uint8_t> bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
    if (n > 0) {
      done += static_cast<std::size_t>(n);
      continue;
    }
    if (n < 0 && errno == EINTR) {
      continue;
    }
    if (n < 0 && errno == EAGAIN) {
      pollfd pfd{fd, POLLOUT, 0};
      if (poll(&pfd, 1, kStallTimeoutMs) <= 0) {
        return false;
      }
      continue;
    }
    return false;
  }
  return true;
}

// clock_nanosleep rejects a tv_nsec of a second or more, so the excess is carried: 0.9 s plus
// 300,000,000 ns becomes 1 s and 200,000,000 ns.
void AddNanos(timespec& t, long nanos) {
  t.tv_nsec += nanos;
  while (t.tv_nsec >= kNanosPerSecond) {
    t.tv_nsec -= kNanosPerSecond;
    ++t.tv_sec;
  }
}

void SleepUntil(const timespec& deadline) {
  while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &deadline, nullptr) == EINTR) {
  }
}

}  // namespace

LineWriter::LineWriter(const Pty& pty, bool pace, int turnaroundMs)
    : pty_(pty), pace_(pace), turnaroundMs_(turnaroundMs) {}

void LineWriter::Pause(int ms) {
  if (ms <= 0) {
    return;
  }
  timespec deadline{};
  clock_gettime(CLOCK_MONOTONIC, &deadline);
  AddNanos(deadline, static_cast<long>(ms) * 1'000'000);
  SleepUntil(deadline);
}

void LineWriter::Turnaround() const {
  Pause(turnaroundMs_);
}

void LineWriter::AwaitReceived(std::size_t frameBytes) {
  if (!pace_ || frameBytes == 0) {
    return;
  }
  const long baud = PacingBaud();
  timespec deadline{};
  clock_gettime(CLOCK_MONOTONIC, &deadline);
  // At 9600 baud a byte takes 10 * 1,000,000,000 / 9600 = 1,041,666 ns, so a 100-byte frame waits
  // about 104 ms.
  AddNanos(deadline, static_cast<long>(frameBytes) * (kBitsPerByte * kNanosPerSecond / baud));
  SleepUntil(deadline);
}

long LineWriter::PacingBaud() {
  const long baud = pty_.BaudRate();
  if (baud > 0) {
    return baud;
  }
  if (!warnedBaud_) {
    std::fprintf(stderr, "tivlan-printer-sim: the port's baud rate is unknown; pacing at %ld\n",
                 kFallbackBaud);
    warnedBaud_ = true;
  }
  return kFallbackBaud;
}

bool LineWriter::Send(std::span<const std::uint8_t> bytes) {
  if (bytes.empty()) {
    return true;
  }
  return pace_ ? SendPaced(bytes) : WriteAll(pty_.Master(), bytes);
}

bool LineWriter::SendPaced(std::span<const std::uint8_t> bytes) {
  const long baud = PacingBaud();
  const long byteNanos = kBitsPerByte * kNanosPerSecond / baud;
  // Absolute deadlines, so that the pace does not drift with the write calls.
  timespec deadline{};
  clock_gettime(CLOCK_MONOTONIC, &deadline);
  for (std::uint8_t b : bytes) {
    // The deadline moves before the write, so even the first byte leaves one byte time after the
    // start, when its stop bit would have passed.
    AddNanos(deadline, byteNanos);
    SleepUntil(deadline);
    if (!WriteAll(pty_.Master(), std::span<const std::uint8_t>(&b, 1))) {
      return false;
    }
  }
  return true;
}

}  // namespace sim
