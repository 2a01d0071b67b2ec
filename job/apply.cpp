/*
 * Reads the printer's lines first, then writes and reads back just those that differ from the
 * wanted ones. RunApply fills one ApplyAccount and returns early when the read fails, nothing
 * differs, only a check was asked or beforeWrite says no. The other functions work from that
 * account alone. They depend on compared, because differs stays all false until the read has come
 * through.
 */
#include "job/apply.h"

#include "job/operator_texts.h"
#include "job/sentences.h"
#include "i18n/catalogue.h"
#include "i18n/format.h"

namespace job {
namespace {

// The numbers count from 1 and the set from 0, hence n - 1; the order of the lines is kept.
std::vector<int> Among(const std::vector<int>& lines, const LineSet& which) {
  std::vector<int> kept;
  for (const int n : lines) {
    if (which[static_cast<std::size_t>(n - 1)]) {
      kept.push_back(n);
    }
  }
  return kept;
}

// A write of the differing lines that stopped while writing line index.
std::string StoppedWriting(const ApplyAccount& apply) {
  const ApplyAccount& a = apply;
  const std::vector<int> written = LinesWritten(a.write, WriteState::Written);
  const std::vector<int> unconfirmed = LinesWritten(a.write, WriteState::Unconfirmed);
  const std::vector<int> notWritten = Among(LinesWritten(a.write, WriteState::NotWritten), a.differs);
  if (written.empty() && unconfirmed.empty()) {
    return std::string(i18n::Tr(kWriteWords.nothing));
  }
  const ApplyWords& w = kApplyWords;
  return Joined(
      {written.empty()
           ? std::string()
           : std::string(i18n::Tr(written.size() == 1 ? w.writtenOne : w.writtenMany)) + " " + LineList(written) + ".",
       unconfirmed.empty() ? std::string() : i18n::Format(i18n::Tr(kUnconfirmed), {LineList(unconfirmed, true)}),
       notWritten.empty() ? std::string()
                          : LineList(notWritten, true) +
                                std::string(i18n::Tr(notWritten.size() == 1 ? w.notWrittenOne : w.notWrittenMany))});
}

}  // namespace

std::vector<int> LinesDiffering(const ApplyAccount& apply) {
  std::vector<int> lines;
  for (int index = 0; index < kLineCount; ++index) {
    if (apply.differs[static_cast<std::size_t>(index)]) {
      lines.push_back(index + 1);
    }
  }
  return lines;
}

bool Holds(const ApplyAccount& apply) {
  if (!apply.compared) {
    return false;
  }
  if (LinesDiffering(apply).empty()) {
    return true;
  }
  // No mismatch is not enough by itself: a read-back that stopped early may have none either, so
  // the write must also have reached Done.
  return apply.wrote && apply.write.ended == Phase::Done &&
         LinesChecked(apply.write, CheckState::Mismatched).empty();
}

Failure FailureOf(const ApplyAccount& apply) {
  if (!apply.compared) {
    return FailureOf(apply.read);
  }
  if (apply.wrote) {
    return FailureOf(apply.write);
  }
  return Failure::None;
}

std::optional<std::string> HeldText(const ApplyAccount& apply, int index) {
  if (index < 0 || index >= kLineCount) {
    return std::nullopt;
  }
  const auto i = static_cast<std::size_t>(index);
  if (apply.compared && !apply.differs[i]) {
    return apply.read.text[i];
  }
  // A line that differs and was not written (its frame refused or never sent): the printer holds what was read.
  const bool notWritten = apply.wrote && apply.write.written[i] == WriteState::NotWritten && !apply.write.text[i];
  // For an unconfirmed line this gives nothing, since the printer may hold either the old text or
  // the new one.
  if (apply.wrote && !notWritten) {
    return HeldText(apply.write, index);
  }
  // After a read that stopped midway, the lines it did not reach have no text here.
  return apply.read.text[i];
}

ApplyAccount RunApply(const EightLines& wanted, bool checkOnly, const FrontEnd& frontEnd,
                      StatusDone statusDone, const std::function<bool(const Account& read)>& beforeWrite) {
  ApplyAccount apply;
  apply.checkOnly = checkOnly;
  apply.read = RunRead(frontEnd, statusDone);
  if (apply.read.ended != Phase::Done) {
    return apply;
  }
  apply.compared = true;
  bool any = false;
  for (std::size_t i = 0; i < wanted.size(); ++i) {
    // The read ended in Done, so each line has a text, and an empty line compares as an empty
    // string.
    apply.differs[i] = apply.read.text[i] != wanted[i];
    any = any || apply.differs[i];
  }
  if (!any || checkOnly) {
    return apply;
  }
  // With no beforeWrite given, the write goes ahead.
  if (beforeWrite && !beforeWrite(apply.read)) {
    apply.held = true;
    return apply;
  }
  apply.wrote = true;
  // This run makes no status check of its own; the one at the start of the read serves for both.
  apply.write = RunWriteLines(wanted, apply.differs, frontEnd);
  return apply;
}

std::string ApplySentence(const ApplyAccount& apply) {
  const ApplyWords& w = kApplyWords;
  if (!apply.compared) {
    if (apply.read.ended == Phase::Status) {
      return std::string(i18n::Tr(kWriteWords.nothing));
    }
    return Sentence(apply.read) + " " + std::string(i18n::Tr(kWriteWords.nothing));
  }
  const std::vector<int> differing = LinesDiffering(apply);
  if (differing.empty()) {
    return std::string(i18n::Tr(w.alreadyHeld));
  }
  if (apply.checkOnly) {
    return std::string(i18n::Tr(differing.size() == 1 ? w.differOne : w.differMany)) + " " + LineList(differing) +
           ": " + std::string(i18n::Tr(w.nothingWritten));
  }
  // Lines differ and this was not a mere check, so beforeWrite refused the write.
  if (!apply.wrote) {
    return std::string(i18n::Tr(kWriteWords.nothing));
  }
  const Account& write = apply.write;
  const std::string all = LineList(differing);
  const bool one = differing.size() == 1;
  switch (write.ended) {
    case Phase::Done: {
      const std::vector<int> mismatched = LinesChecked(write, CheckState::Mismatched);
      if (mismatched.empty()) {
        return std::string(i18n::Tr(one ? w.verifiedOne : w.verifiedMany)) + " " + all + ".";
      }
      return std::string(i18n::Tr(one ? w.writtenOne : w.writtenMany)) + " " + all +
             std::string(i18n::Tr(mismatched.size() == 1 ? w.mismatchOne : w.mismatchMany)) + NumberList(mismatched) +
             ".";
    }
    case Phase::ReadBack: {
      const std::vector<int> checked = Among(LinesChecked(write, CheckState::Verified), apply.differs);
      std::string text =
          std::string(i18n::Tr(one ? w.writtenOne : w.writtenMany)) + " " + all + std::string(i18n::Tr(w.checkStopped));
      if (checked.empty()) {
        return text + std::string(i18n::Tr(w.checkedNone));
      }
      return text + std::string(i18n::Tr(checked.size() == 1 ? w.checkedOne : w.checkedMany)) + LineList(checked) + ".";
    }
    case Phase::Lines:
    // RunWriteLines enters Lines before its first exchange, so a write made here does not end in
    // Status; the case completes the switch.
    case Phase::Status:
      break;
  }
  return StoppedWriting(apply);
}

}  // namespace job
