/*
 * Turns a job's Account into the operator's sentence and next step, with wording taken from the
 * catalogue. Sentence branches on the kind of job: a write is judged by the phase it ended in,
 * while a stopped read goes straight to StoppedSentence. The line helpers supply the parts, and
 * Joined drops those that came back empty. Account lines count from 0 and printed lines from 1, so
 * the index of the line a job stopped at is also the number of lines done before it.
 */
#include "job/sentences.h"

#include <algorithm>

#include "job/operator_texts.h"
#include "i18n/catalogue.h"
#include "i18n/format.h"

namespace job {
namespace {

// The number of lines, as the sentences write it.
constexpr std::string_view kAllText = "8";
// kAllText spells this count out, so the two must change together.
static_assert(kLineCount == 8);

// "Записаны строки 1–N из 8." (N = 1: "Записана строка 1 из 8."); "" for none.
std::string DonePart(const JobWords& words, int done) {
  if (done == 0) {
    return {};
  }
  return i18n::Format(i18n::Tr(done == 1 ? words.doneOne : words.doneMany), {LineRange(1, done), kAllText});
}

// "Строки K–8 не записаны." / "Строка 8 не записана." for lines first to 8; "" past 8.
std::string RestPart(const JobWords& words, int first) {
  // first is 9 when nothing is left after the last line; words with an empty restOne leave the
  // remainder unmentioned.
  if (first > kLineCount || words.restOne.empty()) {
    return {};
  }
  return i18n::Format(i18n::Tr(first == kLineCount ? words.restOne : words.restMany),
                      {LineRange(first, kLineCount, true)});
}

std::string UnconfirmedSentence(int line) {
  return Joined({DonePart(kWriteWords, line - 1), i18n::Format(i18n::Tr(kUnconfirmed), {LineNumbered(line, true)}),
                 RestPart(kWriteWords, line + 1)});
}

std::string WriteSentence(const Account& account) {
  if (account.ended == Phase::Status) {
    return std::string(i18n::Tr(kWriteWords.nothing));
  }
  if (account.ended == Phase::Lines) {
    // The clamp keeps the index inside written, which has no element for kLineCount.
    const int index = std::clamp(account.line, 0, kLineCount - 1);
    if (account.written[static_cast<std::size_t>(index)] == WriteState::Unconfirmed) {
      return UnconfirmedSentence(index + 1);
    }
    return StoppedSentence(JobKind::Write, index);
  }
  if (account.ended == Phase::ReadBack) {
    // Here line is used as a count of lines checked, so 8 is allowed, unlike the index above.
    const int checked = std::clamp(account.line, 0, kLineCount);
    if (checked == 0) {
      return std::string(i18n::Tr(kCheckedNone));
    }
    return i18n::Format(i18n::Tr(checked == 1 ? kCheckedOne : kCheckedMany), {LineRange(1, checked)});
  }
  // Past the phase tests all lines count as written; only the read-back result is left to tell.
  if (!account.readBack) {
    return std::string(i18n::Tr(kAllWritten));
  }
  const std::vector<int> mismatched = LinesChecked(account, CheckState::Mismatched);
  if (mismatched.empty()) {
    return std::string(i18n::Tr(kAllVerified));
  }
  return i18n::Format(i18n::Tr(mismatched.size() == 1 ? kMismatchOne : kMismatchMany), {NumberList(mismatched)});
}

}  // namespace

std::string NumberList(const std::vector<int>& numbers) {
  std::string text;
  for (const int n : numbers) {
    text += (text.empty() ? "" : ", ") + std::to_string(n);
  }
  return text;
}

std::string LineNumbered(int number, bool capital) {
  return std::string(LineNoun(1, capital)) + " " + std::to_string(number);
}

std::string LineList(const std::vector<int>& numbers, bool capital) {
  if (numbers.size() == 1) {
    return LineNumbered(numbers.front(), capital);
  }
  // The 2 asks for the plural form whatever the list's length, because the numbers name lines and
  // do not count them. CountedLines passes the real count instead.
  return std::string(LineNoun(2, capital)) + " " + NumberList(numbers);
}

std::string LineRange(int first, int last, bool capital) {
  if (first == last) {
    return LineNumbered(first, capital);
  }
  return std::string(LineNoun(2, capital)) + " " + std::to_string(first) +
         std::string(kDash) + std::to_string(last);
}

std::string CountedLines(std::size_t count) {
  return std::to_string(count) + " " + std::string(LineNoun(count));
}

std::string Joined(const std::vector<std::string>& parts) {
  std::string text;
  for (const std::string& part : parts) {
    if (!part.empty()) {
      text += (text.empty() ? "" : " ") + part;
    }
  }
  return text;
}

std::string StoppedSentence(JobKind job, int done) {
  const JobWords& words = job == JobKind::Write ? kWriteWords : kReadWords;
  done = std::clamp(done, 0, kLineCount);
  if (done == 0) {
    return std::string(i18n::Tr(words.nothing));
  }
  return Joined({DonePart(words, done), RestPart(words, done + 1)});
}

std::string NextStep(const Account& account, Audience audience) {
  const NextStepWords& words = audience == Audience::Window ? kWindowNextStep : kCliNextStep;
  // The range tests must come before the lookup in written, since line may lie outside the array.
  const bool unconfirmed = account.job == JobKind::Write && account.ended == Phase::Lines && account.line >= 0 &&
                           account.line < kLineCount &&
                           account.written[static_cast<std::size_t>(account.line)] == WriteState::Unconfirmed;
  switch (FailureOf(account)) {
    case Failure::LineLost:
      return std::string(i18n::Tr(words.lineLost));
    case Failure::PrinterStatus: {
      // Fixing the cause and starting again writes every line: the unconfirmed one too.
      const PrinterMessage* message = FirstPrinterMessage(account.last.flags);
      // With no message for the flags, the step is still given, with an empty name in it.
      const std::string_view text = message != nullptr ? i18n::Tr(message->text) : std::string_view();
      return i18n::Format(i18n::Tr(account.job == JobKind::Write ? words.statusWrite : words.statusRead), {text});
    }
    case Failure::NoReply:
    case Failure::Refused:
    case Failure::Checksum:
      // An unconfirmed line takes precedence over the cause: all three failures then give the same
      // advice.
      if (unconfirmed) {
        return std::string(i18n::Tr(words.unconfirmed));
      }
      return std::string(i18n::Tr(FailureOf(account) == Failure::NoReply ? words.noReply : words.lineLost));
    case Failure::None:
    case Failure::Mismatch:
    case Failure::Interrupted:
    case Failure::NotSent:
      break;
  }
  return {};
}

std::string SentenceAndNextStep(const Account& account, Audience audience) {
  const std::string sentence = Sentence(account);
  const std::string next = NextStep(account, audience);
  // With one part empty, this yields the other alone, without a stray line break.
  if (next.empty() || sentence.empty()) {
    return sentence + next;
  }
  return sentence + "\n" + next;
}

std::string Sentence(const Account& account) {
  switch (account.job) {
    case JobKind::Write:
      return WriteSentence(account);
    case JobKind::Read:
      if (account.ended == Phase::Done) {
        return std::string(i18n::Tr(kAllRead));
      }
      // Only in the Lines phase is line taken as the number read; a read ended elsewhere reports
      // nothing read.
      return StoppedSentence(JobKind::Read, account.ended == Phase::Lines ? account.line : 0);
    case JobKind::Status:
      break;
  }
  return {};
}

}  // namespace job
