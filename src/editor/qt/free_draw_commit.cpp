/*
 * Renders a sketch into a white square bitmap and passes it, with its scale and corner position,
 * to the caller's import function.
 */
#include "editor/qt/free_draw_commit.h"

#include <QPainter>

#include "editor/qt/free_draw.h"

namespace vc {

QImage RenderFreeDrawSketch(const TFreeDrawLayer& aSketch, int32_t aUnitsPerEm) {
  const TFreeDrawBitmapGeometry g = FreeDrawBitmapGeometry(aUnitsPerEm);
  QImage picture(g.Side, g.Side, QImage::Format_ARGB32);
  picture.fill(QColor(255, 255, 255, 255));
  QPainter canvas;
  if (!canvas.begin(&picture)) return picture;
  canvas.setRenderHint(QPainter::Antialiasing, true);
  // The scroll position puts font point (-A, 3A) at pixel (0, 0): x is (X + A) / Multiplier and y
  // is (3A - Y) / Multiplier, so Y = -A falls on the bottom edge.
  aSketch.DrawFMX(canvas, {-static_cast<double>(g.A), -3.0 * g.A}, 1 / g.Multiplier, 0xFFFFFFFF, 0xFF000000);
  canvas.end();
  return picture;
}

bool CommitFreeDrawSketch(const TFreeDrawLayer& aSketch, int32_t aUnitsPerEm, const TFreeDrawImport& aImport) {
  if (aSketch.IsEmpty()) return false;
  const TFreeDrawBitmapGeometry g = FreeDrawBitmapGeometry(aUnitsPerEm);
  const QImage picture = RenderFreeDrawSketch(aSketch, aUnitsPerEm);
  if (aImport) aImport(picture, g.Multiplier, TPoint{-g.A, -g.A});
  return true;
}

}  // namespace vc
