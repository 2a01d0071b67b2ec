#include "job/account.h"

#include "job/operator_texts.h"

namespace job {
namespace {

constexpr uint32_t kNoCleanReply = ErrorFlag::NoReply | ErrorFlag::Refused | ErrorFlag::Checksum;
constexpr uint32_t kNoAnswerAfterSending = ErrorFlag::NoReply | ErrorFlag::Checksum | ErrorFlag::LineLost;

template <typename Keep>
std::vector<int> Numbers(Keep keep) {
  std::vector<int> numbers;
  for (int index = 0; index < kLineCount; ++index) {
    if (keep(static_cast<std::size_t>(index))) {
      numbers.push_back(index + 1);
    }
  }
  return numbers;
}

}  // namespace

bool Replied(const Exchange& exchange) {
  return exchange.ran && (exchange.flags & (kNoCleanReply | ErrorFlag::LineLost)) == 0;
}

WriteState StateOfFailedWrite(const Exchange& exchange) {
  if (!exchange.ran || !exchange.frameSent) {
    return WriteState::NotWritten;  // it never reached the printer
  }
  if ((exchange.flags & kNoAnswerAfterSending) != 0) {
    return WriteState::Unconfirmed;
  }
  if ((exchange.flags & ErrorFlag::Refused) != 0) {
    // 0x15 in place of a reply refuses the frame; beside a whole reply of
    // this frame it leaves open whether the printer carried it out.
    return exchange.answered ? WriteState::Unconfirmed : WriteState::NotWritten;
  }
  // Only these status bits say that the command was not carried out; any
  // other error (no paper, a general error) may come after it was.
  return (exchange.flags & kNotCarriedOutBits) != 0 ? WriteState::NotWritten : WriteState::Unconfirmed;
}

bool ExchangeFailed(const Exchange& exchange) {
  return !exchange.ran || FirstPrinterMessage(exchange.flags) != nullptr;
}

std::vector<int> LinesWritten(const Account& account, WriteState state) {
  if (account.job != JobKind::Write) {
    return {};
  }
  return Numbers([&](std::size_t i) { return account.written[i] == state; });
}

std::vector<int> LinesRead(const Account& account) {
  return Numbers([&](std::size_t i) { return account.read[i]; });
}

std::vector<int> LinesChecked(const Account& account, CheckState state) {
  return Numbers([&](std::size_t i) { return account.checked[i] == state; });
}

std::optional<std::string> HeldText(const Account& account, int index) {
  if (index < 0 || index >= kLineCount) {
    return std::nullopt;
  }
  const auto i = static_cast<std::size_t>(index);
  if (account.text[i]) {
    return account.text[i];
  }
  if (account.job == JobKind::Write && account.written[i] == WriteState::Written) {
    return account.sent[i];
  }
  return std::nullopt;
}

Failure FailureOf(const Account& account) {
  if (account.ended == Phase::Done) {
    const bool mismatch = !LinesChecked(account, CheckState::Mismatched).empty();
    return mismatch ? Failure::Mismatch : Failure::None;
  }
  if (account.interrupted) {
    return Failure::Interrupted;
  }
  const Exchange& last = account.last;
  if (!account.anyExchange || !last.ran) {
    return Failure::NotSent;
  }
  // The kind of the message the operator was shown: the first row whose bit is set.
  const PrinterMessage* message = FirstPrinterMessage(last.flags);
  const uint32_t bit = message != nullptr ? message->bit : 0;
  if (bit == ErrorFlag::LineLost) {
    return Failure::LineLost;
  }
  if (bit == ErrorFlag::Checksum) {
    return Failure::Checksum;
  }
  if (bit == ErrorFlag::Refused) {
    return Failure::Refused;
  }
  if (bit == ErrorFlag::NoReply) {
    return Failure::NoReply;
  }
  return Failure::PrinterStatus;
}

}  // namespace job
