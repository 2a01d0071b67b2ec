#pragma once
// What the operator has done to the eight edits since the window opened,
// for the two questions that keep a click from losing a header:
//   - every edit still holds the sample text it started with (none was ever
//     typed into or read into): the write asks before it sends the samples;
//   - lines whose text differs from what the printer last matched (read into
//     them, or written and confirmed; before either, the text the edit
//     started with) after the operator typed into them: the read asks before
//     it replaces them. A letter typed and deleted again changes nothing.
// Items are 0 to 7, top line first; the lines this class names are 1 to 8.

#include <array>
#include <string>
#include <vector>

#include "job/line_rules.h"

class LineMarks {
 public:
  static constexpr int kLines = job::kLineCount;
  using Texts = std::array<std::string, kLines>;  // the edits' texts, UTF-8, by item

  // The texts the edits start with.
  void Started(const Texts& texts);
  // The operator changed the edit of item.
  void Typed(int item);
  // The edit of item now shows what the printer holds, text: its text
  // written and confirmed.
  void Matched(int item, const std::string& text);
  // An edit read into, text: it holds the printer's text, no sample any more.
  void ReadInto(int item, const std::string& text);

  // No edit was ever typed into or read into.
  bool AllSamples() const;
  // The lines (1 to 8) typed into whose text now differs from the one the
  // printer last matched.
  std::vector<int> ChangedLines(const Texts& now) const;

 private:
  std::array<bool, kLines> touched_{};  // typed into or read into, ever
  std::array<bool, kLines> typed_{};    // typed into since last matched
  Texts matched_{};                     // the text last matched (or started with)
};
