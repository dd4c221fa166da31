/*
 * Records brush strokes as polylines in font units and replays them on a painter for a given
 * scroll position and scale. The layer owns the strokes and keeps a raw pointer to the one being
 * drawn: starting a stroke sets it, moving extends through it, and clearing or removing that
 * stroke resets it. When drawing, the layer puts round caps and joins on the painter's pen; a
 * stroke copies that pen and changes just style, width and colour. Later strokes cover earlier
 * ones.
 */
#include "editor/qt/free_draw.h"

#include <QPainterPath>

#include <algorithm>
#include <cmath>

#include "outline/qt/direct_drawing.h"

namespace vc {

TFreeDrawShape::TFreeDrawShape(int aBrushWidth, bool aDraw)
    : fBrushWidth(std::clamp(aBrushWidth, kMinBrushWidth, kMaxBrushWidth)), fDraw(aDraw) {}

void TFreeDrawShape::SetStartPoint(double aX, double aY) { Move(aX, aY, false); }

void TFreeDrawShape::Move(double aX, double aY, bool aShift) {
  // A move without Shift drops the lock, so pressing Shift again within the same stroke picks a
  // new axis.
  if (!aShift) {
    fShapeDirection = TShapeDirection::sdUnknown;
  } else if (!fShape.empty()) {
    const TShapePoint& last = fShape.back();
    // A tie goes to the horizontal. From (10, 10) a Shift move to (13, 11) goes 3 across and 1 up,
    // so sdHor is set and (13, 10) is stored; a later (14, 30) becomes (14, 10).
    if (fShapeDirection == TShapeDirection::sdUnknown &&
        (std::abs(aX - last.X) > 0.001 || std::abs(aY - last.Y) > 0.001))
      fShapeDirection =
          std::abs(aY - last.Y) > std::abs(aX - last.X) ? TShapeDirection::sdVert : TShapeDirection::sdHor;
    if (fShapeDirection == TShapeDirection::sdHor) aY = last.Y;
    if (fShapeDirection == TShapeDirection::sdVert) aX = last.X;
  }
  fShape.push_back({aX, aY});
}

void TFreeDrawShape::DrawFMX(QPainter& aCanvas, const TCoordinatePoint& aScrollPos, double aScale,
                             TAlphaColor aBackgroundColor, TAlphaColor aForegroundColor) const {
  if (fShape.empty()) return;
  QPen pen = aCanvas.pen();
  pen.setStyle(Qt::SolidLine);
  pen.setWidthF(static_cast<double>(RoundToInt(fBrushWidth * aScale)));
  pen.setColor(ToQColor(fDraw ? aForegroundColor : aBackgroundColor));
  // Font y runs up and canvas y down, hence the minus: at scale 2 and scroll (0, -100) the point
  // (10, 75) lands on pixel (20, 50).
  auto at = [&](const TShapePoint& p) {
    return QPointF(static_cast<double>(RoundToInt((p.X - aScrollPos.X) * aScale)),
                   static_cast<double>(-RoundToInt((p.Y + aScrollPos.Y) * aScale)));
  };
  QPainterPath path(at(fShape.front()));
  for (const TShapePoint& p : fShape) path.lineTo(at(p));
  aCanvas.save();
  aCanvas.setOpacity(1.0);
  aCanvas.setPen(pen);
  aCanvas.setBrush(Qt::NoBrush);
  const QPointF first = at(fShape.front());
  // Compares rounded pixels, so a stroke of several points that fall on one pixel is also a dot.
  const bool dot = std::all_of(fShape.begin(), fShape.end(), [&](const TShapePoint& p) { return at(p) == first; });
  if (dot) {
    // Qt drops a zero-length path; a round cap on a point is the dot.
    aCanvas.drawPoint(at(fShape.front()));
  } else {
    aCanvas.drawPath(path);
  }
  aCanvas.restore();
}

void TFreeDrawShape::GlobalInc() {
  if (fBrushWidth < kMaxBrushWidth) ++fBrushWidth;
}
void TFreeDrawShape::GlobalDec() {
  if (fBrushWidth > kMinBrushWidth) --fBrushWidth;
}

TFreeDrawShape* TFreeDrawShapes::Add(double aX, double aY, int aBrushWidth, bool aDraw) {
  auto shape = std::make_unique<TFreeDrawShape>(aBrushWidth, aDraw);
  shape->SetStartPoint(aX, aY);
  fShapes.push_back(std::move(shape));
  // The stroke lives on the heap, so this pointer survives growth of the vector and ends with the
  // stroke's removal.
  return fShapes.back().get();
}

void TFreeDrawShapes::RemoveLast() {
  if (!fShapes.empty()) fShapes.pop_back();
}

void TFreeDrawShapes::DrawFMX(QPainter& aCanvas, const TCoordinatePoint& aScrollPos, double aScale,
                              TAlphaColor aBackgroundColor, TAlphaColor aForegroundColor) const {
  for (const auto& s : fShapes) s->DrawFMX(aCanvas, aScrollPos, aScale, aBackgroundColor, aForegroundColor);
}

void TFreeDrawShapes::GlobalInc() {
  for (auto& s : fShapes) s->GlobalInc();
}
void TFreeDrawShapes::GlobalDec() {
  for (auto& s : fShapes) s->GlobalDec();
}

void TFreeDrawLayer::Clear() {
  fStrokes.Clear();
  fCurrentStroke = nullptr;
  Changed();
}

void TFreeDrawLayer::Start(double aX, double aY, int aBrushWidth, bool aDraw) {
  fCurrentStroke = fStrokes.Add(aX, aY, aBrushWidth, aDraw);
  Changed();
}

void TFreeDrawLayer::Move(double aX, double aY, bool aShift) {
  if (!fCurrentStroke) return;
  fCurrentStroke->Move(aX, aY, aShift);
  Changed();
}

void TFreeDrawLayer::RemoveLastStroke() {
  if (fStrokes.Count() > 0) {
    // Compared before the removal, while the stroke still exists; otherwise Move would write
    // through a dangling pointer.
    if (&fStrokes.Items(fStrokes.Count() - 1) == fCurrentStroke) fCurrentStroke = nullptr;
    fStrokes.RemoveLast();
  }
  Changed();
}

void TFreeDrawLayer::GlobalInc() {
  if (fBrushWidth < TFreeDrawShape::kMaxBrushWidth) ++fBrushWidth;
  fStrokes.GlobalInc();
}

void TFreeDrawLayer::GlobalDec() {
  if (fBrushWidth > TFreeDrawShape::kMinBrushWidth) --fBrushWidth;
  fStrokes.GlobalDec();
}

void TFreeDrawLayer::DrawFMX(QPainter& aCanvas, const TCoordinatePoint& aScrollPos, double aScale,
                             TAlphaColor aBackgroundColor, TAlphaColor aForegroundColor) const {
  QPen pen = aCanvas.pen();
  pen.setStyle(Qt::SolidLine);
  pen.setCapStyle(Qt::RoundCap);
  pen.setJoinStyle(Qt::RoundJoin);
  aCanvas.save();
  aCanvas.setPen(pen);
  fStrokes.DrawFMX(aCanvas, aScrollPos, aScale, aBackgroundColor, aForegroundColor);
  aCanvas.restore();
}

}  // namespace vc
