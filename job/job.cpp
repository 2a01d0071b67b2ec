// The job: one recording callback between the link and the front end, and
// the three runs over it. The link runs one exchange at a time and delivers
// before it returns, so one module-wide record serves every exchange.

#include "job/job.h"

#include "job/line_rules.h"

namespace job {
namespace {

// The item of command 43 that asks for a line: the printer answers with its text.
constexpr int32_t kReadLineItem = 73;
constexpr int32_t kStatusOption = 0;  // 74 "W"

struct Recorder {
  Exchange exchange;
  ResultCallback forward = nullptr;
};
Recorder g_recorder;

void Record(RetData& result) {
  Exchange& kept = g_recorder.exchange;
  kept.ran = true;
  kept.frameSent = LastFrameSent();
  kept.ownReply = ReplySequenceMatches();
  kept.answered = OwnReplyArrived();
  kept.flags = result.ErrorFlags;
  for (std::size_t i = 0; i < kept.status.size(); ++i) {
    kept.status[i] = result.Status[i];
  }
  kept.reply = LineOfReply(result);
  if (g_recorder.forward != nullptr) {
    g_recorder.forward(result);
  }
}

template <typename Call>
Exchange Run(const FrontEnd& frontEnd, Call call) {
  if (frontEnd.beforeExchange) {
    frontEnd.beforeExchange();
  }
  g_recorder = {};
  g_recorder.forward = frontEnd.results;
  (void)call();
  Exchange exchange = g_recorder.exchange;
  g_recorder = {};
  return exchange;
}

bool Failed(const FrontEnd& frontEnd, const Exchange& exchange) {
  if (!exchange.ran) {
    return true;  // nothing was sent: nothing was done
  }
  return frontEnd.failed ? frontEnd.failed(exchange) : ExchangeFailed(exchange);
}

bool StopRequested(const FrontEnd& frontEnd, Account& account) {
  if (frontEnd.stopRequested && frontEnd.stopRequested()) {
    account.interrupted = true;
    return true;
  }
  return false;
}

void Starting(const Account& account, const FrontEnd& frontEnd) {
  if (frontEnd.exchangeStarts) {
    frontEnd.exchangeStarts(account);
  }
}

void Keep(Account& account, const Exchange& exchange, const FrontEnd& frontEnd) {
  account.anyExchange = true;
  account.last = exchange;
  if (frontEnd.afterExchange) {
    frontEnd.afterExchange(account);
  }
}

Exchange ReadLineExchange(const FrontEnd& frontEnd, int index) {
  const char digit[2] = {static_cast<char>('0' + index), '\0'};
  return Run(frontEnd, [&] { return SetHeaderText(nullptr, &Record, 0, kReadLineItem, digit); });
}

// The status check; false (the account ended there) when it failed.
bool CheckStatus(Account& account, const FrontEnd& frontEnd, StatusDone statusDone) {
  account.ended = Phase::Status;
  if (statusDone != nullptr) {
    account.anyExchange = true;
    account.last = *statusDone;
    return !ExchangeFailed(*statusDone);
  }
  if (StopRequested(frontEnd, account)) {
    return false;
  }
  Starting(account, frontEnd);
  const Exchange status = StatusExchange(frontEnd);
  Keep(account, status, frontEnd);
  return !Failed(frontEnd, status);
}

constexpr LineSet kEveryLine = {true, true, true, true, true, true, true, true};

// One exchange for each line in which, top to bottom, stopping before a line
// when a stop is asked and after the first exchange that failed; take(i,
// exchange, failed) notes what line i came to. false when the lines stopped.
template <typename Send, typename Take>
bool EachLine(Account& account, const LineSet& which, const FrontEnd& frontEnd, Send send, Take take) {
  for (int index = 0; index < kLineCount; ++index) {
    const auto i = static_cast<std::size_t>(index);
    if (!which[i]) {
      continue;
    }
    account.line = index;
    if (StopRequested(frontEnd, account)) {
      return false;
    }
    Starting(account, frontEnd);
    const Exchange exchange = send(index);
    const bool failed = Failed(frontEnd, exchange);
    take(i, exchange, failed);
    Keep(account, exchange, frontEnd);
    if (failed) {
      return false;
    }
  }
  return true;
}

// Writes the lines in which from account.sent; false when it stopped.
bool WriteLines(Account& account, const LineSet& which, const FrontEnd& frontEnd) {
  account.ended = Phase::Lines;
  return EachLine(
      account, which, frontEnd,
      [&](int index) {
        const char* text = account.sent[static_cast<std::size_t>(index)].c_str();
        return Run(frontEnd, [&] { return SetHeaderText(nullptr, &Record, 0, index, text); });
      },
      [&](std::size_t i, const Exchange& exchange, bool failed) {
        account.written[i] = failed ? StateOfFailedWrite(exchange) : WriteState::Written;
      });
}

// Reads the lines in which back and compares them with account.sent; false when it stopped.
bool ReadBack(Account& account, const LineSet& which, const FrontEnd& frontEnd) {
  account.ended = Phase::ReadBack;
  return EachLine(
      account, which, frontEnd, [&](int index) { return ReadLineExchange(frontEnd, index); },
      [&](std::size_t i, const Exchange& exchange, bool failed) {
        if (!failed) {
          account.text[i] = exchange.reply;
          account.checked[i] =
              exchange.reply == account.sent[i] ? CheckState::Verified : CheckState::Mismatched;
        }
      });
}

Account& Done(Account& account) {
  account.line = -1;
  account.ended = Phase::Done;
  return account;
}

}  // namespace

Exchange StatusExchange(const FrontEnd& frontEnd) {
  return Run(frontEnd, [] { return ReadStatus(nullptr, &Record, 0, kStatusOption); });
}

Account RunStatus(const FrontEnd& frontEnd, StatusDone statusDone) {
  Account account;
  account.job = JobKind::Status;
  if (CheckStatus(account, frontEnd, statusDone)) {
    account.ended = Phase::Done;
  }
  return account;
}

Account RunRead(const FrontEnd& frontEnd, StatusDone statusDone) {
  Account account;
  account.job = JobKind::Read;
  if (!CheckStatus(account, frontEnd, statusDone)) {
    return account;
  }
  account.ended = Phase::Lines;
  const bool whole = EachLine(
      account, kEveryLine, frontEnd, [&](int index) { return ReadLineExchange(frontEnd, index); },
      [&](std::size_t i, const Exchange& exchange, bool failed) {
        if (!failed) {
          account.read[i] = true;
          account.text[i] = exchange.reply;
        }
      });
  return whole ? Done(account) : account;
}

Account RunWrite(const EightLines& cp1251, bool readBack, const FrontEnd& frontEnd, StatusDone statusDone) {
  Account account;
  account.job = JobKind::Write;
  account.readBack = readBack;
  account.sent = cp1251;
  if (!CheckStatus(account, frontEnd, statusDone)) {
    return account;
  }
  if (!WriteLines(account, kEveryLine, frontEnd) || (readBack && !ReadBack(account, kEveryLine, frontEnd))) {
    return account;
  }
  return Done(account);
}

Account RunWriteLines(const EightLines& cp1251, const LineSet& which, const FrontEnd& frontEnd) {
  Account account;
  account.job = JobKind::Write;
  account.readBack = true;
  account.sent = cp1251;
  if (!WriteLines(account, which, frontEnd) || !ReadBack(account, which, frontEnd)) {
    return account;
  }
  return Done(account);
}

}  // namespace job
