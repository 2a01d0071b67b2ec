// Writing the eight header lines into the printer and reading them back.
//
// Each handler checks the printer's status first, then sends one command per
// line. At the first result with an error (the operator has seen its message)
// nothing more is sent: the port is given back, the window returns to the
// disconnected state with every edit's text as it is, and one more message
// says which lines went through. Connecting again and pressing the button
// again finishes the job.

#include <array>
#include <string>
#include <vector>

#include "app/BusyWindow.h"
#include "app/HeaderText.h"
#include "app/Questions.h"
#include "app/Unit1.h"
#include "app/WorkDone.h"

namespace {

// The item of command 43 that asks for a line: the printer answers with its text.
constexpr int32_t kReadLineItem = 73;

}  // namespace

bool TForm1::StatusCheckPasses() {
  ErrorCount = 0;
  (void)ReadStatus(nullptr, PrinterResults, 0, 0);
  return ErrorCount == 0;
}

std::string TForm1::StopAfterLineError(work_done::LineJob job, int done) {
  (void)ClosePort();  // the link lets the port go even when closing reports a failure
  ShowDisconnected();
  return work_done::Message(job, done);
}

void TForm1::Button2Click(TObject*) {
  // A click right after connecting must not put the sample texts over a shop's header unasked.
  if (marks_.AllSamples() && AskOperator(std::string(questions::kWriteSamples), mrNo) != mrYes) {
    return;
  }
  // Every line is checked before anything is sent: a line the printer cannot
  // take stops the write whole, so the printer never holds half a header,
  // and the window keeps every text for the operator to mend.
  std::array<std::string, header_text::kLineCount> lines;
  for (int item = 0; item < header_text::kLineCount; ++item) {
    const header_text::LineCheck check = header_text::ToPrinter(Line(item)->Text(), lines[item]);
    if (check != header_text::LineCheck::Fits) {
      ShowOperatorMessage(header_text::ProblemMessage(item, check));
      return;
    }
  }
  std::string told;
  {
    const Exchanging working(*this);
    told = WriteLines(lines);
  }
  if (!told.empty()) {
    ShowOperatorMessage(told);
  }
}

std::string TForm1::WriteLines(const std::array<std::string, header_text::kLineCount>& lines) {
  if (!StatusCheckPasses()) {
    return StopAfterLineError(work_done::LineJob::Write, 0);
  }
  for (int item = 0; item < header_text::kLineCount; ++item) {
    ErrorCount = 0;
    (void)SetHeaderText(nullptr, PrinterResults, 0, item, lines[item].c_str());
    if (ErrorCount > 0) {
      return StopAfterLineError(work_done::LineJob::Write, item);
    }
    marks_.Matched(item);
  }
  return {};
}

void TForm1::Button3Click(TObject*) {
  // What the operator typed since the printer last matched it would be lost to the read.
  const std::vector<int> typed = marks_.TypedLines();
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
  if (!StatusCheckPasses()) {
    return StopAfterLineError(work_done::LineJob::Read, 0);
  }
  for (int item = 0; item < header_text::kLineCount; ++item) {
    ErrorCount = 0;
    const char digit[2] = {static_cast<char>('0' + item), '\0'};
    (void)SetHeaderText(nullptr, PrinterResults, 0, kReadLineItem, digit);
    if (ErrorCount > 0) {
      return StopAfterLineError(work_done::LineJob::Read, item);
    }
    Line(item)->SetText(header_text::FromReply(LastResult));
    marks_.ReadInto(item);
  }
  return {};
}
