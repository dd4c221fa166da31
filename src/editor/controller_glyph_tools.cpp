/*
 * Turns drags and presses of the drawing tools into contour points. A new shape starts as a fixed
 * template in a 100 by 100 box, which one matrix then scales and places before rounding. The pen
 * functions keep no state besides the contour passed in: its last point is the one just placed,
 * and dragged handles sit directly before it. PenBeginHandleDrag must therefore run before
 * PenUpdateHandleDrag, or the update would move an earlier point.
 */
#include "editor/controller_glyph_tools.h"

#include <algorithm>
#include <cmath>

#include "geometry/contour.h"
#include "runtime/lists_integerlist.h"

namespace vc {

namespace {

struct TTemplatePoint {
  double X;
  double Y;
  bool On;
};

constexpr TTemplatePoint kCubicEllipse[] = {
    {50, 0, true},     {22.4, 0, false},   {0, 22.4, false},   {0, 50, true},
    {0, 77.6, false},  {22.4, 100, false}, {50, 100, true},    {77.6, 100, false},
    {100, 77.6, false}, {100, 50, true},   {100, 22.4, false}, {77.6, 0, false},
};

// Two off-curve points in a row imply an on-curve point halfway between them, as in TrueType. Here
// (29.29, 0) and (0, 29.29) imply (14.64, 14.64), which lies on the circle, so a quarter is two
// arcs.
constexpr TTemplatePoint kSmallQuadraticEllipse[] = {
    {50, 0, true},
    {29.28932188134525, 0, false},
    {0, 29.28932188134525, false},
    {0, 50, true},
    {0, 70.71067811865476, false},
    {29.28932188134525, 100, false},
    {50, 100, true},
    {70.71067811865476, 100, false},
    {100, 70.71067811865476, false},
    {100, 50, true},
    {100, 29.28932188134525, false},
    {70.71067811865476, 0, false},
};

// Four off-curve points per quarter imply three on-curve ones, so a quarter is four arcs and
// follows the circle more closely.
constexpr TTemplatePoint kQuadraticEllipse[] = {
    {50, 0, true},
    {40.0543816310171, 0, false},
    {21.677275132473923, 7.612046748871322, false},
    {7.612046748871322, 21.677275132473923, false},
    {0, 40.0543816310171, false},
    {0, 50, true},
    {0, 59.9456183689829, false},
    {7.612046748871322, 78.32272486752608, false},
    {21.677275132473923, 92.38795325112868, false},
    {40.0543816310171, 100, false},
    {50, 100, true},
    {59.9456183689829, 100, false},
    {78.32272486752608, 92.38795325112868, false},
    {92.38795325112868, 78.32272486752608, false},
    {100, 59.9456183689829, false},
    {100, 50, true},
    {100, 40.0543816310171, false},
    {92.38795325112868, 21.677275132473923, false},
    {78.32272486752608, 7.612046748871322, false},
    {59.9456183689829, 0, false},
};

template <size_t N>
void AddTemplate(TContour& aContour, const TTemplatePoint (&aPoints)[N]) {
  for (const TTemplatePoint& p : aPoints) aContour.AddNewPointDouble(p.X, p.Y, p.On);
}

// Never returns 0, so the matrix does not flatten an axis and the sign tests for Shift work. A
// span of -250 gives -2.5, which mirrors the template.
double ScaleOfSpan(double aSpan) { return std::fabs(aSpan) > 0.001 ? aSpan / 100 : 1; }

}  // namespace

TBezierCurve CurveKindForPreferredFormat(TPreferredBezierCurve aPreferred) {
  return aPreferred == TPreferredBezierCurve::pbcAsIsCubic || aPreferred == TPreferredBezierCurve::pbcCubicCFF
             ? TBezierCurve::bcCubicCFF
             : TBezierCurve::bcQuadraticTTF;
}

void BuildNewObjectShape(TContour& aContour, bool aEllipse, TPreferredBezierCurve aPreferred,
                         const TCoordinatePoint& aStart, const TCoordinatePoint& aEnd, TShiftState aShift,
                         int32_t aUnitsPerEm) {
  aContour.Clear();
  // The kind must be set before the ellipse branch, which reads it back to choose its template.
  aContour.SetBezierCurve(CurveKindForPreferredFormat(aPreferred), 0.5);

  double sx = ScaleOfSpan(aEnd.X - aStart.X);
  double sy = ScaleOfSpan(aEnd.Y - aStart.Y);
  if ((aShift & ShiftBit(TShiftStateItem::ssShift)) != 0) {
    // Each axis keeps its own sign: a drag of 200 by -100 gives scales 2 and -1, then 1.5 and
    // -1.5.
    const double m = (std::fabs(sx) + std::fabs(sy)) / 2;
    sx = sx > 0 ? m : -m;
    sy = sy > 0 ? m : -m;
  }

  if (!aEllipse) {
    aContour.AddNewPoint(0, 0, true);
    aContour.AddNewPoint(0, 100, true);
    aContour.AddNewPoint(100, 100, true);
    aContour.AddNewPoint(100, 0, true);
  } else if (aContour.BezierCurve() == TBezierCurve::bcCubicCFF) {
    AddTemplate(aContour, kCubicEllipse);
  } else if (std::fabs(sx) < aUnitsPerEm / 100.0 && std::fabs(sy) < aUnitsPerEm / 100.0) {
    AddTemplate(aContour, kSmallQuadraticEllipse);
  } else {
    AddTemplate(aContour, kQuadraticEllipse);
  }

  // Scale, then translate by the start; from the centre the template is
  // first centred on the origin and scaled twice as much.
  TCM m;
  // With Ctrl, a start X of 300 and a drag of 50 give sx 0.5, offset 250 and scale 1, so the shape
  // spans 250 to 350 around the start.
  if (TSystemUtils::IncludesCtrlCommand(aShift))
    m = AffineMatrix(aStart.X - 100 * sx, aStart.Y - 100 * sy, 2 * sx, 2 * sy, 0, 0);
  else
    m = AffineMatrix(aStart.X, aStart.Y, sx, sy, 0, 0);
  aContour.TransMatrixComplete(m);
  aContour.RoundCoordinates();
}

bool PenAppendPoint(TContour& aPen, const TCoordinatePoint& aPoint, bool aRightButton,
                    TPreferredBezierCurve aPreferred) {
  if (aRightButton && (aPen.Count() == 0 || aPen.BezierCurve() != TBezierCurve::bcQuadraticTTF)) return false;
  // Only the first point reads aPreferred; later presses keep the contour's kind.
  if (aPen.Count() == 0) aPen.SetBezierCurve(CurveKindForPreferredFormat(aPreferred), 0.5);
  aPen.AddNewCoordinatePoint(aPoint, !aRightButton);
  return true;
}

void PenBeginHandleDrag(TContour& aPen, const TCoordinatePoint& aPointer) {
  const int32_t count = aPen.Count();
  if (count < 2) return;
  const TCoordinatePoint l = aPen.Last()->Coordinate;
  const TCoordinatePoint mirrored{2 * l.X - aPointer.X, 2 * l.Y - aPointer.Y};
  if (aPen.BezierCurve() == TBezierCurve::bcQuadraticTTF) {
    aPen.InsertNewCoordinatePoint(count - 1, mirrored, false);
    return;
  }
  const TTrueTypePoint* b = aPen[count - 2];
  TCoordinatePoint h1 = b->Coordinate;
  if (count > 3) {
    const TTrueTypePoint* a = aPen[count - 3];
    if (!a->OnCurve) h1 = {2 * b->Coordinate.X - a->Coordinate.X, 2 * b->Coordinate.Y - a->Coordinate.Y};
  }
  aPen.InsertNewCoordinatePoint(count - 1, h1, false);
  // The first insert moved L to index count, so this one lands between h1 and L: B, h1, mirrored,
  // L.
  aPen.InsertNewCoordinatePoint(count, mirrored, false);
}

void PenUpdateHandleDrag(TContour& aPen, const TCoordinatePoint& aPointer) {
  const int32_t count = aPen.Count();
  if (count < 2) return;
  const TCoordinatePoint l = aPen.Last()->Coordinate;
  aPen[count - 2]->Coordinate = {2 * l.X - aPointer.X, 2 * l.Y - aPointer.Y};
}

int32_t PenPointAt(const TContour& aPen, const TDoubleRect& aRect) {
  TIntegerList hits;
  if (!aPen.PointsInRectangle(aRect, hits) || hits.Count() == 0) return -1;
  int32_t best = -1;
  for (int32_t i = 0; i < hits.Count(); ++i) {
    if (hits.Get(i) == 0) return 0;
    best = std::max(best, hits.Get(i));
  }
  return best;
}

int32_t PenBackStep(TContour& aPen) {
  if (aPen.Count() == 0) return 0;
  int32_t remove = 1;
  // The offset -2 from the first point wraps round to the point before the last. If that is
  // off-curve, the last point has handles to remove with it.
  if (!aPen.PointNear(0, -2)->OnCurve) remove += aPen.BezierCurve() == TBezierCurve::bcCubicCFF ? 2 : 1;
  remove = std::min(remove, aPen.Count());
  for (int32_t i = 0; i < remove; ++i) aPen.Delete(aPen.Count() - 1);
  return remove;
}

bool PenPrepareCommit(TContour& aPen, TOpenContours aOpenContours) {
  const bool open =
      aOpenContours == TOpenContours::ocSingleStroke || aOpenContours == TOpenContours::ocDoubleStroke;
  // The flag is written even when the result is false.
  aPen.SetClosed(!open);
  return open ? aPen.Count() >= 2 : aPen.Count() > 2;
}

TFreeDrawBitmapGeometry FreeDrawBitmapGeometry(int32_t aUnitsPerEm) {
  TFreeDrawBitmapGeometry g;
  // For 1000 units per em, A is 31 * 16 = 496, Multiplier 19 / 10 = 1.9 and Side 4 * 261 = 1044.
  // The minimum of 256 keeps Multiplier at 1 or more, so the division below is never by zero.
  g.A = std::max<int32_t>((std::max<int32_t>(aUnitsPerEm, 0) / 32) * 16, 256);
  g.Multiplier = static_cast<double>((g.A * 10) / 256) / 10;
  g.Side = 4 * static_cast<int32_t>(RoundToInt(g.A / g.Multiplier));
  return g;
}

}  // namespace vc
