// Shapes, painted with GDI: a one-pixel black outline around the brush's fill.

#include "vcl/ExtCtrls.h"

#include "vcl/win32/Win32Peer.h"

namespace {

COLORREF ColorRef(TColor color) {
  const TRgb rgb = ColorToRGB(color);
  return RGB(rgb.red, rgb.green, rgb.blue);
}

// The corners of rounded shapes are ellipses a quarter of the shorter side across.
void PaintShape(HWND window, const TShape& shape) {
  // BeginPaint marks the window's update region as painted; without it Windows would keep sending
  // WM_PAINT.
  PAINTSTRUCT paint{};
  const HDC dc = ::BeginPaint(window, &paint);
  RECT client{};
  ::GetClientRect(window, &client);
  // Around the shape, the parent's own background shows.
  vcl_win32::FillParentBackground(window, dc);

  // The fill brush belongs to this call, the black pen to the system. Both are swapped out again
  // before the brush is deleted, since an object still selected into a DC must not be deleted.
  const HBRUSH fill = ::CreateSolidBrush(ColorRef(shape.Brush().Color()));
  const HGDIOBJ oldBrush = ::SelectObject(dc, fill);
  const HGDIOBJ oldPen = ::SelectObject(dc, ::GetStockObject(BLACK_PEN));
  const TShapeType type = shape.Shape();
  const TShapeBox place =
      ShapeBoxOf(client.right, client.bottom, type == stSquare || type == stRoundSquare || type == stCircle);
  const int left = place.box.left;
  const int top = place.box.top;
  // GDI leaves out the right and bottom edges: a box 40 wide at left 0 has right 40, and its
  // outline's last column is 39.
  const int right = left + place.box.width;
  const int bottom = top + place.box.height;
  switch (type) {
    case stRectangle:
    case stSquare:
      ::Rectangle(dc, left, top, right, bottom);
      break;
    // The division drops the remainder: a side of 50 gives corner ellipses 12 pixels across, a
    // radius of 6.
    case stRoundRect:
    case stRoundSquare:
      ::RoundRect(dc, left, top, right, bottom, place.side / 4, place.side / 4);
      break;
    case stEllipse:
    case stCircle:
      ::Ellipse(dc, left, top, right, bottom);
      break;
  }
  ::SelectObject(dc, oldPen);
  ::SelectObject(dc, oldBrush);
  ::DeleteObject(fill);
  ::EndPaint(window, &paint);
}

}  // namespace

std::unique_ptr<TControlPeer> vcl_platform::MakePeer(TShape& shape) {
  class ShapePeer : public Win32PeerOf<TControlPeer> {
   public:
    explicit ShapePeer(const TShape& shape)
        : Win32PeerOf(vcl_win32::ShapeClass(), WS_CHILD | WS_CLIPSIBLINGS, 0) {
      // The filter holds a reference, so each paint reads the shape's current brush and kind, and
      // the shape must outlive the peer's window.
      filter = [this, &shape](UINT message, WPARAM, LPARAM, LRESULT& result) {
        switch (message) {
          case WM_PAINT:
            PaintShape(window, shape);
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
  };
  return std::make_unique<ShapePeer>(shape);
}
