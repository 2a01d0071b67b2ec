#pragma once
// Where a label's lines go: each line on its own, aligned within the
// label's width. Blanks at a line's end take no room, so a centred line is
// centred on its visible text; a line that does not fit is drawn with a font
// narrowed until it does, so no letter is ever cut off at the label's edge
// (fonts differ in width between systems).

#include <windows.h>

#include <string>
#include <vector>

#include "vcl/Classes.h"

namespace vcl_win32 {

struct LabelLine {
  std::wstring text;
  int left;   // within the label
  int width;  // of the text as drawn
};

// The caption's lines ("\r\n" or "\n" apart), measured with the font selected into dc.
std::vector<LabelLine> LayOutLabel(HDC dc, const std::wstring& caption, int width, TAlignment alignment);

// Draws the line at top with the font selected into dc, each character
// where the measure put it: drawing the text whole may place the characters
// wider apart than measured (Wine does), which would push the last ones out.
void DrawLabelLine(HDC dc, const LabelLine& line, int top);

// The font to draw the caption with in that width: font itself when every
// line fits, else a narrower one made from it (the caller deletes it).
HFONT FittingFont(HDC dc, HFONT font, const std::wstring& caption, int width);

}  // namespace vcl_win32
