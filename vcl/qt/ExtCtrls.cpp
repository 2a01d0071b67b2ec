// Shapes, painted with a one-pixel black outline around the brush's fill.

#include "vcl/ExtCtrls.h"

#include <QPainter>
#include <QWidget>
#include <algorithm>

#include "vcl/qt/QtPeer.h"

namespace {

class ShapeWidget : public QWidget {
 public:
  explicit ShapeWidget(const TShape& shape) : shape_(shape) {}

 protected:
  // A one-pixel pen; squares and circles take the shorter side and sit in the
  // middle; rounded corners are a quarter of the shorter side.
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing, false);
    const TRgb fill = ColorToRGB(shape_.Brush().Color());
    painter.setBrush(QColor(fill.red, fill.green, fill.blue));
    painter.setPen(QPen(Qt::black, 1));
    int x = 0;
    int y = 0;
    int w = width() - 1;
    int h = height() - 1;
    const int side = std::min(w, h);
    const TShapeType type = shape_.Shape();
    if (type == stSquare || type == stRoundSquare || type == stCircle) {
      x += (w - side) / 2;
      y += (h - side) / 2;
      w = side;
      h = side;
    }
    const QRect box(x, y, w, h);
    const qreal corner = side / 4.0 / 2.0;
    switch (type) {
      case stRectangle:
      case stSquare:
        painter.drawRect(box);
        break;
      case stRoundRect:
      case stRoundSquare:
        painter.drawRoundedRect(box, corner, corner);
        break;
      case stEllipse:
      case stCircle:
        painter.drawEllipse(box);
        break;
    }
  }

 private:
  const TShape& shape_;
};

}  // namespace

TShape::TShape(TComponent* owner) : TControl(owner, std::make_unique<TControlPeer>(new ShapeWidget(*this))) {
  brush_.SetOnChange([this] { QtWidget(*this)->update(); });
}

void TShape::SetShape(TShapeType shape) {
  shape_ = shape;
  QtWidget(*this)->update();
}
