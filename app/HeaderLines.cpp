// Writing the eight header lines into the printer and reading them back.
//
// Both handlers run the job of job/ (status check, then one command per
// line; a write then reads every line back and compares), which calls the
// link with PrinterResults behind its own callback and asks the window's
// error count whether each exchange failed. At the first result with an
// error (the operator has seen its message) nothing more is sent: the port
// is given back and the window returns to the disconnected state with every
// edit's text as it is. Once the exchanges are over, a write always says
// what it did, a read when it stopped: the account's sentence, the same as
// tivlan-cli's; after a read-back that found differences, then each such
// line with what was written and what the printer returned. Connecting again and pressing the button again finishes the job.
//
// Before either runs, a question may stop it: a write of the sample texts
// the window started with, a read over lines the operator changed.

#include <string>
#include <vector>

#include "app/BusyWindow.h"
#include "app/Questions.h"
#include "app/ReadBackText.h"
#include "app/Unit1.h"
#include "job/job.h"
#include "job/line_rules.h"
#include "job/operator_texts.h"
#include "job/sentences.h"
#include "text/codepage.h"

void TForm1::Button2Click(TObject*) {
  // A click right after connecting must not put the sample texts over a shop's header unasked.
  if (marks_.AllSamples() && AskOperator(questions::WriteSamples(), mrNo) != mrYes) {
    return;
  }
  // Every line is checked before anything is sent: a line the printer cannot
  // take stops the write whole, so the printer never holds half a header,
  // and the window keeps every text for the operator to mend.
  job::EightLines lines;
  for (int item = 0; item < job::kLineCount; ++item) {
    const job::LineCheck check = job::CheckLine(Line(item)->Text(), job::kLongestMaxLength,
                                                      lines[static_cast<std::size_t>(item)]);
    if (check.fault != job::LineFault::None) {
      ShowOperatorMessage(job::WindowLineProblem(item, check));
      return;
    }
  }
  std::string told;
  {
    const Exchanging working(*this);
    told = WriteLines(lines);
  }
  ShowOperatorMessage(told);
}

std::string TForm1::WriteLines(const job::EightLines& lines) {
  // The read-back confirms the write; the edits keep the operator's texts.
  const LineMarks::Texts shown = EditTexts();
  const job::Account account = job::RunWrite(lines, true, JobFrontEnd());
  for (int item = 0; item < job::kLineCount; ++item) {
    const auto index = static_cast<std::size_t>(item);
    if (account.written[index] == job::WriteState::Written &&
        account.checked[index] != job::CheckState::Mismatched) {
      marks_.Matched(item, shown[index]);  // the printer holds what the edit shows
    }
  }
  if (account.ended != job::Phase::Done) {
    StopAfterLineError();
  }
  const std::string differences = read_back_text::Differences(account);
  return job::SentenceAndNextStep(account, job::Audience::Window) +
         (differences.empty() ? "" : "\n\n" + differences);
}

void TForm1::Button3Click(TObject*) {
  // What the operator changed since the printer last matched it would be lost to the read.
  const std::vector<int> typed = marks_.ChangedLines(EditTexts());
  if (!typed.empty() && AskOperator(questions::ReplaceTyped(typed), mrNo) != mrYes) {
    return;
  }
  std::string told;
  {
    const Exchanging working(*this);
    told = ReadLines();
  }
  if (!told.empty()) {
    ShowOperatorMessage(told);
  }
}

std::string TForm1::ReadLines() {
  job::FrontEnd frontEnd = JobFrontEnd();
  // Each line goes into its edit as it arrives, before a later line's error is shown.
  frontEnd.afterExchange = [this](const job::Account& sofar) {
    if (sofar.ended != job::Phase::Lines || sofar.line < 0) {
      return;
    }
    const auto index = static_cast<std::size_t>(sofar.line);
    if (sofar.read[index] && sofar.text[index]) {
      const std::string text = codepage::Cp1251ToUtf8(*sofar.text[index]);
      Line(sofar.line)->SetText(text);
      marks_.ReadInto(sofar.line, Line(sofar.line)->Text());
    }
  };
  const job::Account account = job::RunRead(frontEnd);
  if (account.ended == job::Phase::Done) {
    return {};  // the edits show what was read
  }
  StopAfterLineError();
  return job::SentenceAndNextStep(account, job::Audience::Window);
}
