#include <QColor>
#include <QPainter>
#include <QRect>

#include "designer/anchor_object.h"

namespace vc {

void TAnchorObject::Draw(QPainter& aPainter) const {
  if (!fVisible) return;
  const QColor color(fColor & 0xFF, (fColor >> 8) & 0xFF, (fColor >> 16) & 0xFF);
  const int x = fPosition.X, y = fPosition.Y;
  // Rectangles from the first corner to the second, the second excluded.
  aPainter.fillRect(QRect(QPoint(x - fWidth, y - fSize), QPoint(x + fWidth - 1, y + fSize - 1)), color);
  aPainter.fillRect(QRect(QPoint(x - fSize, y - fWidth), QPoint(x + fSize - 1, y + fWidth - 1)), color);
}

}  // namespace vc
