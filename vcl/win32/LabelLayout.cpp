// Lays out a label's lines and finds a font in which they fit.

#include "vcl/win32/LabelLayout.h"

#include <algorithm>

namespace vcl_win32 {

namespace {

// Even an empty caption gives one line, and blank lines are kept so that those below hold their
// place: "A\r\n\r\nB" gives "A", "" and "B".
std::vector<std::wstring> Lines(const std::wstring& caption) {
  std::vector<std::wstring> lines;
  std::size_t start = 0;
  while (true) {
    const std::size_t end = caption.find(L'\n', start);
    std::wstring line = caption.substr(start, end == std::wstring::npos ? std::wstring::npos : end - start);
    // The split is at the newline alone, so the carriage return of a "\r\n" is still here and goes
    // with the trailing blanks.
    while (!line.empty() && (line.back() == L'\r' || line.back() == L' ' || line.back() == L'\t')) {
      line.pop_back();
    }
    lines.push_back(std::move(line));
    if (end == std::wstring::npos) {
      return lines;
    }
    start = end + 1;
  }
}

int TextWidth(HDC dc, const std::wstring& text) {
  SIZE size{};
  ::GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &size);
  return static_cast<int>(size.cx);
}

int WidestLine(HDC dc, const std::wstring& caption) {
  int widest = 0;
  for (const std::wstring& line : Lines(caption)) {
    widest = std::max(widest, TextWidth(dc, line));
  }
  return widest;
}

}  // namespace

std::vector<LabelLine> LayOutLabel(HDC dc, const std::wstring& caption, int width, TAlignment alignment) {
  std::vector<LabelLine> laidOut;
  for (std::wstring& line : Lines(caption)) {
    const int lineWidth = TextWidth(dc, line);
    int left = 0;
    if (alignment == taCenter) {
      left = (width - lineWidth) / 2;
    } else if (alignment == taRightJustify) {
      left = width - lineWidth;
    }
    laidOut.push_back({std::move(line), std::max(left, 0), lineWidth});
  }
  return laidOut;
}

void DrawLabelLine(HDC dc, const LabelLine& line, int top) {
  const int count = static_cast<int>(line.text.size());
  if (count == 0) {
    return;
  }
  std::vector<int> ends(line.text.size());
  std::vector<int> advances(line.text.size());
  SIZE size{};
  int fit = 0;
  ::GetTextExtentExPointW(dc, line.text.c_str(), count, 0, &fit, ends.data(), &size);
  for (std::size_t i = 0; i < ends.size(); ++i) {
    advances[i] = ends[i] - (i > 0 ? ends[i - 1] : 0);
  }
  ::ExtTextOutW(dc, line.left, top, 0, nullptr, line.text.c_str(), static_cast<UINT>(count), advances.data());
}

HFONT FittingFont(HDC dc, HFONT font, const std::wstring& caption, int width) {
  const HGDIOBJ old = ::SelectObject(dc, font);
  int widest = WidestLine(dc, caption);
  HFONT fitting = font;
  // A label with no width gets its font back unchanged.
  if (widest > width && width > 0) {
    LOGFONTW face{};
    ::GetObjectW(font, sizeof face, &face);
    TEXTMETRICW metrics{};
    ::GetTextMetricsW(dc, &metrics);
    // Narrower by the share the widest line is too wide, then a step at a time.
    int average = std::max(1, static_cast<int>(metrics.tmAveCharWidth) * width / widest);
    // With an average width of 6, a widest line of 120 and a label of 90, the first try is 6 * 90
    // / 120 = 4, then 3. Each try is measured anew, as glyphs need not shrink in proportion; 1 is
    // the last width tried.
    for (; average >= 1 && widest > width; --average) {
      // The previous try must leave the dc before it is deleted; the caller's own font is never
      // deleted here.
      if (fitting != font) {
        ::SelectObject(dc, font);
        ::DeleteObject(fitting);
      }
      face.lfWidth = average;
      fitting = ::CreateFontIndirectW(&face);
      ::SelectObject(dc, fitting);
      widest = WidestLine(dc, caption);
    }
  }
  ::SelectObject(dc, old);
  return fitting;
}

}  // namespace vcl_win32
