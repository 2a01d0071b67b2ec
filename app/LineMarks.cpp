/*
 * Keeps two flags for each edit. Typing sets both, a read sets touched_ and clears typed_, and
 * touched_ is never cleared again. An item outside the range changes nothing.
 */
#include "app/LineMarks.h"

#include <algorithm>

namespace {

bool IsItem(int item) {
  return item >= 0 && item < LineMarks::kLines;
}

}  // namespace

void LineMarks::Typed(int item) {
  if (IsItem(item)) {
    touched_[static_cast<std::size_t>(item)] = true;
    typed_[static_cast<std::size_t>(item)] = true;
  }
}

// Leaves touched_ alone: samples written unchanged are still samples, so the next write asks
// again.
void LineMarks::Matched(int item) {
  if (IsItem(item)) {
    typed_[static_cast<std::size_t>(item)] = false;
  }
}

void LineMarks::ReadInto(int item) {
  if (IsItem(item)) {
    touched_[static_cast<std::size_t>(item)] = true;
    typed_[static_cast<std::size_t>(item)] = false;
  }
}

bool LineMarks::AllSamples() const {
  return std::none_of(touched_.begin(), touched_.end(), [](bool touched) { return touched; });
}

std::vector<int> LineMarks::TypedLines() const {
  std::vector<int> lines;
  for (int item = 0; item < kLines; ++item) {
    if (typed_[static_cast<std::size_t>(item)]) {
      lines.push_back(item + 1);
    }
  }
  return lines;
}
