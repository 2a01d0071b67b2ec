#pragma once
// The job on an open port, for the window and tivlan-cli alike: the status
// check (ReadStatus), then the eight lines (SetHeaderText), stopping at the
// first exchange that fails; for a write, then the read-back of every line
// (43 "I0" to "I7") compared with what was sent. The result is the account.
//
// Every exchange goes to the link with the job's own result callback, which
// keeps what the account needs of RetData and then hands RetData on to the
// front end's callback (the window's PrinterResults). Whether the exchange
// failed is then the front end's call (the window: its error count), so a
// front end that shows a message per error decides exactly as it shows.

#include <array>
#include <functional>

#include "job/account.h"
#include "job/line_rules.h"
#include "link/link.h"

namespace job {

struct FrontEnd {
  // Gets every exchange's RetData after the job has kept what it needs; nullptr: none.
  ResultCallback results = nullptr;
  // Called before every exchange (the window sets its error count to 0).
  std::function<void()> beforeExchange;
  // Whether the exchange that just ended failed (the window: its error count
  // above 0). Empty: ExchangeFailed.
  std::function<bool(const Exchange&)> failed;
  // Asked before every exchange: true stops the job there. Empty: never.
  std::function<bool()> stopRequested;
  // Called after every exchange of a job, with the account so far.
  std::function<void(const Account&)> afterExchange;
  // Called just before each exchange of a job goes out, with the account so
  // far: its ended and line name the exchange about to run. Empty: none.
  std::function<void(const Account&)> exchangeStarts;
};

// A status check done before the job (the rate search's probe): the job takes
// it as its own instead of sending one more.
using StatusDone = const Exchange*;

// The status check alone.
Account RunStatus(const FrontEnd& frontEnd, StatusDone statusDone = nullptr);

// The status check, then lines 1 to 8 read ("I0" to "I7").
Account RunRead(const FrontEnd& frontEnd, StatusDone statusDone = nullptr);

// The status check, then the eight lines (Windows-1251, each already checked
// by CheckLine) written; with readBack, then each read back and compared.
Account RunWrite(const EightLines& cp1251, bool readBack, const FrontEnd& frontEnd,
                 StatusDone statusDone = nullptr);

// Lines to take part in a job, by index 0 to 7.
using LineSet = std::array<bool, kLineCount>;

// The lines in which written (Windows-1251, each already checked by
// CheckLine), the others left as the printer holds them, then each of them
// read back and compared; without a status check of its own: for a job that
// has just had one (apply's read). The account's lines outside which stay
// not written and not checked.
Account RunWriteLines(const EightLines& cp1251, const LineSet& which, const FrontEnd& frontEnd);

// One exchange through the job's callback: the status check (74 "W").
Exchange StatusExchange(const FrontEnd& frontEnd);

}  // namespace job
