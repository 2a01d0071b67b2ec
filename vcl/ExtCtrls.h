#pragma once
// Shapes drawn on a form.

#include "vcl/Controls.h"
#include "vcl/Graphics.h"

enum TShapeType : uint8_t { stRectangle, stSquare, stRoundRect, stRoundSquare, stEllipse, stCircle };

// A shape filled with its brush and outlined with a black one-pixel pen.
class TShape : public TControl {
 public:
  explicit TShape(TComponent* owner);

  TShapeType Shape() const { return shape_; }
  void SetShape(TShapeType shape);
  TBrush& Brush() { return brush_; }
  const TBrush& Brush() const { return brush_; }

 private:
  TShapeType shape_ = stRectangle;
  TBrush brush_;
};
