// Writing the eight header lines into the printer and reading them back.
//
// Both handlers run the job of header/ (status check, then one command per
// line), which calls the link with PrinterResults behind its own callback and
// asks the window's error count whether each exchange failed. At the first
// result with an error (the operator has seen its message) nothing more is
// sent: the port is given back, the window returns to the disconnected state
// with every edit's text as it is, and one more message says which lines went
// through — the account's sentence, the same as tivlan-cli's. Connecting
// again and pressing the button again finishes the job.

#include "app/BusyWindow.h"
#include "app/Unit1.h"
#include "header/job.h"
#include "header/line_rules.h"
#include "header/operator_texts.h"
#include "header/sentences.h"
#include "platform/codepage.h"

void TForm1::SetWorkingButtons(bool enabled) {
  Button1->SetEnabled(enabled);
  Button2->SetEnabled(enabled);
  Button3->SetEnabled(enabled);
}

header::FrontEnd TForm1::JobFrontEnd() {
  header::FrontEnd frontEnd;
  frontEnd.results = PrinterResults;
  frontEnd.beforeExchange = [this] { ErrorCount = 0; };
  frontEnd.failed = [this](const header::Exchange&) { return ErrorCount > 0; };
  return frontEnd;
}

void TForm1::StopAfterLineError(const header::Account& account) {
  (void)ClosePort();  // the link lets the port go even when closing reports a failure
  ShowDisconnected();
  Button1->SetEnabled(true);
  ShowOperatorMessage(header::Sentence(account));
}

void TForm1::Button2Click(TObject*) {
  // Every line is checked before anything is sent: a line the printer cannot
  // take stops the write whole, so the printer never holds half a header,
  // and the window keeps every text for the operator to mend.
  header::Texts lines;
  for (int item = 0; item < header::kLineCount; ++item) {
    const header::LineCheck check = header::CheckLine(Line(item)->Text(), header::kLongestMaxLength,
                                                      lines[static_cast<std::size_t>(item)]);
    if (check.fault != header::LineFault::None) {
      ShowOperatorMessage(header::WindowLineProblem(item, check));
      return;
    }
  }

  SetWorkingButtons(false);
  const BusyWindow busy(*this);
  const header::Account account = header::RunWrite(lines, false, JobFrontEnd());
  if (account.ended != header::Phase::Done) {
    StopAfterLineError(account);
    return;
  }
  SetWorkingButtons(true);
}

void TForm1::Button3Click(TObject*) {
  SetWorkingButtons(false);
  const BusyWindow busy(*this);
  header::FrontEnd frontEnd = JobFrontEnd();
  // Each line goes into its edit as it arrives, before a later line's error is shown.
  frontEnd.afterExchange = [this](const header::Account& sofar) {
    if (sofar.ended != header::Phase::Lines || sofar.line < 0) {
      return;
    }
    const auto index = static_cast<std::size_t>(sofar.line);
    if (sofar.read[index] && sofar.text[index]) {
      Line(sofar.line)->SetText(codepage::Cp1251ToUtf8(*sofar.text[index]));
    }
  };
  const header::Account account = header::RunRead(frontEnd);
  if (account.ended != header::Phase::Done) {
    StopAfterLineError(account);
    return;
  }
  SetWorkingButtons(true);
}
