// Shapes painted with a one-pixel black outline around the brush's fill.

#include "vcl/ExtCtrls.h"

#include <QPainter>
#include <QWidget>

#include "vcl/qt/QtPeer.h"

namespace {

class ShapeWidget : public QWidget {
 public:
  explicit ShapeWidget(const TShape& shape) : shape_(shape) {}

 protected:
  // Rounded corners are a quarter of the shorter side across.
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing, false);
    const TRgb fill = ColorToRGB(shape_.Brush().Color());
    painter.setBrush(QColor(fill.red, fill.green, fill.blue));
    painter.setPen(QPen(Qt::black, 1));
    const TShapeType type = shape_.Shape();
    const TShapeBox place =
        ShapeBoxOf(width(), height(), type == stSquare || type == stRoundSquare || type == stCircle);
    // A one-pixel pen draws a rectangle one pixel wider and higher than asked.
    const QRect box(place.box.left, place.box.top, place.box.width - 1, place.box.height - 1);
    const qreal corner = (place.side - 1) / 4.0 / 2.0;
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

std::unique_ptr<TControlPeer> vcl_platform::MakePeer(TShape& shape) {
  return std::make_unique<QtPeerOf<TControlPeer>>(new ShapeWidget(shape));
}
