// Shapes: their properties, and where the outline goes.

#include "vcl/ExtCtrls.h"

#include <algorithm>

#include "vcl/Peers.h"

TShape::TShape(TComponent* owner) : TControl(owner, vcl_platform::MakePeer(*this)) {
  // Changing the brush goes past the shape's own setters, so this callback is what gets the shape
  // redrawn.
  brush_.SetOnChange([this] { Peer().Invalidate(); });
}

void TShape::SetShape(TShapeType shape) {
  shape_ = shape;
  Peer().Invalidate();
}

TShapeBox ShapeBoxOf(int width, int height, bool square) {
  const int side = std::min(width, height);
  if (!square) {
    return {{0, 0, width, height}, side};
  }
  // Centred in the bounds: 100 by 60 gives side 60 at left 20, top 0.
  return {{(width - side) / 2, (height - side) / 2, side, side}, side};
}
