#pragma once
// What the operator has done to the eight edits since the window opened,
// for the two questions that keep a click from losing a header:
//   - every edit still holds the sample text it started with (none was ever
//     typed into or read into): the write asks before it sends the samples;
//   - lines typed into since the printer last matched them (read into them,
//     or written and confirmed): the read asks before it replaces them.
// Items are 0 to 7, top line first; the lines this class names are 1 to 8.

#include <array>
#include <vector>

#include "header/line_rules.h"

class LineMarks {
 public:
  static constexpr int kLines = header::kLineCount;

  // The operator changed the edit of item.
  void Typed(int item);
  // The edit of item now shows what the printer holds: read into it, or its
  // text written and confirmed.
  void Matched(int item);
  // An edit read into: it holds the printer's text, no sample any more.
  void ReadInto(int item);

  // No edit was ever typed into or read into.
  bool AllSamples() const;
  // The lines (1 to 8) typed into since the printer last matched them.
  std::vector<int> TypedLines() const;

 private:
  std::array<bool, kLines> touched_{};  // typed into or read into, ever
  std::array<bool, kLines> typed_{};    // typed into since last matched
};
