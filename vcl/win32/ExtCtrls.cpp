// Shapes, painted with GDI as the original library painted them.

#include "vcl/ExtCtrls.h"

#include <algorithm>

#include "vcl/win32/Win32Peer.h"

namespace {

COLORREF ColorRef(TColor color) {
  const TRgb rgb = ColorToRGB(color);
  return RGB(rgb.red, rgb.green, rgb.blue);
}

// A one-pixel black pen; squares and circles take the shorter side and sit in
// the middle; the corners of rounded shapes are ellipses a quarter of the
// shorter side across.
void PaintShape(HWND window, const TShape& shape) {
  PAINTSTRUCT paint{};
  const HDC dc = ::BeginPaint(window, &paint);
  RECT client{};
  ::GetClientRect(window, &client);
  // Around the shape, the parent's own background shows.
  auto* background = reinterpret_cast<HBRUSH>(::SendMessageW(::GetParent(window), WM_CTLCOLORSTATIC,
                                                             reinterpret_cast<WPARAM>(dc),
                                                             reinterpret_cast<LPARAM>(window)));
  ::FillRect(dc, &client, background != nullptr ? background : ::GetSysColorBrush(COLOR_BTNFACE));

  const HBRUSH fill = ::CreateSolidBrush(ColorRef(shape.Brush().Color()));
  const HGDIOBJ oldBrush = ::SelectObject(dc, fill);
  const HGDIOBJ oldPen = ::SelectObject(dc, ::GetStockObject(BLACK_PEN));
  int x = 0;
  int y = 0;
  int w = client.right;
  int h = client.bottom;
  const int side = std::min(w, h);
  const TShapeType type = shape.Shape();
  if (type == stSquare || type == stRoundSquare || type == stCircle) {
    x += (w - side) / 2;
    y += (h - side) / 2;
    w = side;
    h = side;
  }
  switch (type) {
    case stRectangle:
    case stSquare:
      ::Rectangle(dc, x, y, x + w, y + h);
      break;
    case stRoundRect:
    case stRoundSquare:
      ::RoundRect(dc, x, y, x + w, y + h, side / 4, side / 4);
      break;
    case stEllipse:
    case stCircle:
      ::Ellipse(dc, x, y, x + w, y + h);
      break;
  }
  ::SelectObject(dc, oldPen);
  ::SelectObject(dc, oldBrush);
  ::DeleteObject(fill);
  ::EndPaint(window, &paint);
}

}  // namespace

TShape::TShape(TComponent* owner)
    : TControl(owner,
               std::make_unique<TControlPeer>(vcl_win32::ShapeClass(), WS_CHILD | WS_CLIPSIBLINGS, 0)) {
  brush_.SetOnChange([this] { ::InvalidateRect(Win32Window(*this), nullptr, FALSE); });
  Peer().filter = [this](UINT message, WPARAM, LPARAM, LRESULT& result) {
    switch (message) {
      case WM_PAINT:
        PaintShape(Win32Window(*this), *this);
        result = 0;
        return true;
      case WM_ERASEBKGND:
        result = 1;  // the paint covers every pixel
        return true;
      default:
        return false;
    }
  };
}

void TShape::SetShape(TShapeType shape) {
  shape_ = shape;
  ::InvalidateRect(Win32Window(*this), nullptr, FALSE);
}
