/*
 * Keeps two flags and one remembered text for each edit. touched_ is never cleared once set, while
 * typed_ falls back to false when the edit and the printer agree; calls with an item out of range
 * are ignored.
 */
#include "app/LineMarks.h"

#include <algorithm>

namespace {

bool IsItem(int item) {
  return item >= 0 && item < LineMarks::kLines;
}

}  // namespace

void LineMarks::Started(const Texts& texts) {
  matched_ = texts;
}

void LineMarks::Typed(int item) {
  if (IsItem(item)) {
    touched_[static_cast<std::size_t>(item)] = true;
    typed_[static_cast<std::size_t>(item)] = true;
  }
}

// Leaves touched_ alone: sample texts that were written unedited still count as samples, so the
// next write asks again.
void LineMarks::Matched(int item, const std::string& text) {
  if (IsItem(item)) {
    typed_[static_cast<std::size_t>(item)] = false;
    matched_[static_cast<std::size_t>(item)] = text;
  }
}

void LineMarks::ReadInto(int item, const std::string& text) {
  if (IsItem(item)) {
    touched_[static_cast<std::size_t>(item)] = true;
    typed_[static_cast<std::size_t>(item)] = false;
    matched_[static_cast<std::size_t>(item)] = text;
  }
}

bool LineMarks::AllSamples() const {
  return std::none_of(touched_.begin(), touched_.end(), [](bool touched) { return touched; });
}

std::vector<int> LineMarks::ChangedLines(const Texts& now) const {
  std::vector<int> lines;
  for (std::size_t item = 0; item < static_cast<std::size_t>(kLines); ++item) {
    // The flag alone is not enough, since a letter typed and deleted leaves it set with the text
    // equal to matched_.
    if (typed_[item] && now[item] != matched_[item]) {
      lines.push_back(static_cast<int>(item) + 1);
    }
  }
  return lines;
}
