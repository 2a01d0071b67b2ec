#pragma once
// apply: the printer made to hold eight lines, and no more than that. The
// status check and the eight lines read (a read job); each compared with the
// line wanted as Windows-1251 bytes; then, unless the job only checks, the
// lines that differ written, and those read back and compared. A printer
// that holds the lines already gets no write at all.

#include <functional>
#include <string>
#include <vector>

#include "job/account.h"
#include "job/job.h"
#include "job/line_rules.h"

namespace job {

struct ApplyAccount {
  Account read;           // the status check and the eight lines read first
  bool compared = false;  // the read came through, so differs means something
  LineSet differs{};      // the lines whose text read differs from the one wanted
  bool checkOnly = false;
  bool held = false;   // beforeWrite said no: nothing was written
  bool wrote = false;  // the lines that differ went to the printer (write is their account)
  Account write;
};

// The line numbers (1 to 8) that differ.
std::vector<int> LinesDiffering(const ApplyAccount& apply);

// Whether the printer holds the lines wanted now, as far as the job knows:
// nothing differed, or every line that did was written and read back equal.
bool Holds(const ApplyAccount& apply);

// The failure that ended the job: the read's, else the write's; None when it
// did all it was asked (for checkOnly: the read and the comparison).
Failure FailureOf(const ApplyAccount& apply);

// What the printer holds in line index (0 to 7) as far as the job knows (Windows-1251).
std::optional<std::string> HeldText(const ApplyAccount& apply, int index);

// wanted: the eight lines, Windows-1251, each already checked by CheckLine.
// beforeWrite is called once, with the read's account, before the first line
// is written (the backup); false keeps the job from writing anything.
ApplyAccount RunApply(const EightLines& wanted, bool checkOnly, const FrontEnd& frontEnd,
                      StatusDone statusDone,
                      const std::function<bool(const Account& read)>& beforeWrite = {});

// The sentence that says what an apply did, for the operator.
std::string ApplySentence(const ApplyAccount& apply);

}  // namespace job
