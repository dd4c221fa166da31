/*
 * Computes the box, the handle hit and the new placement matrices for reference artwork, without
 * keeping any state between calls. A drag turns pointer positions into a scale, skew, angle or
 * shift, and the result is multiplied in front of the matrix passed in. Edits with a fixed point
 * go through AboutPivot, so they differ only in the step and the pivot they supply. The caller
 * must pass the matrix and box from the start of the drag each time, because the pointer travel is
 * measured from there.
 */
#include "editor/controller_glyph_artwork.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "editor/controller_glyph_snapping.h"

namespace vc {

namespace {

using W = TWorkingPoint;

bool IsCorner(W aHandle) {
  return aHandle == W::wpLeftTop || aHandle == W::wpRightTop || aHandle == W::wpRightBottom ||
         aHandle == W::wpLeftBottom;
}

// T x aOriginal for T = translate(aPivot) x aStep x translate(-aPivot).
template <class TStep>
TCM AboutPivot(const TCM& aOriginal, const TCoordinatePoint& aPivot, const TStep& aStep) {
  // Each call multiplies onto the right of t, so the last one acts on a point first: the pivot
  // goes to the origin, the step is applied, and the pivot goes back. aStep must multiply onto t
  // and not replace it, or the first translation is lost.
  TCM t;
  IdentityMatrix(t);
  MatrixTranslate(t, aPivot.X, aPivot.Y);
  aStep(t);
  MatrixTranslate(t, -aPivot.X, -aPivot.Y);
  return MatrixMultiply(t, aOriginal);
}

}  // namespace

TDoubleRect ArtworkBox(const TCM& aMatrix, int32_t aWidth, int32_t aHeight) {
  if (aWidth <= 0 || aHeight <= 0) return {};
  const double w = aWidth, h = aHeight;
  // A rotated or skewed image can have its extremes at any corner, so two opposite corners would
  // not be enough for the bounds.
  const TCoordinatePoint c[4] = {TransformPoint(aMatrix, {0, 0}), TransformPoint(aMatrix, {w, 0}),
                                 TransformPoint(aMatrix, {w, h}), TransformPoint(aMatrix, {0, h})};
  TDoubleRect box{c[0].X, c[0].Y, c[0].X, c[0].Y};
  for (const TCoordinatePoint& p : c) {
    box.Left = std::min(box.Left, p.X);
    box.Right = std::max(box.Right, p.X);
    box.Top = std::min(box.Top, p.Y);
    box.Bottom = std::max(box.Bottom, p.Y);
  }
  return box;
}

TRect ArtworkCanvasRectOf(const IGlyphEditView& aView, const TDoubleRect& aBox) {
  // Canvas y runs down, so the larger font y, Bottom, gives the upper canvas edge.
  const TPoint a = UnitsToCanvasPoint(aView, {aBox.Left, aBox.Bottom});
  const TPoint b = UnitsToCanvasPoint(aView, {aBox.Right, aBox.Top});
  return {a.X, a.Y, b.X, b.Y};
}

TWorkingPoint ArtworkHandleAt(const TRect& aCanvasRect, int32_t aX, int32_t aY, int32_t aMargin) {
  // Relies on the eight handles being consecutive enum values. On a small rectangle several
  // handles can be within the margin, and the lowest value wins.
  for (int i = static_cast<int>(W::wpLeftTop); i <= static_cast<int>(W::wpLeft); ++i) {
    const W handle = static_cast<W>(i);
    if (WithinDistance(WorkingPointOfScreenRect(aCanvasRect, handle), {aX, aY}, aMargin)) return handle;
  }
  return W::wpNone;
}

TCM ArtworkMoveMatrix(const TCM& aOriginal, const TCoordinatePoint& aDelta) {
  TCM t;
  TranslationMatrix(t, aDelta.X, aDelta.Y);
  return MatrixMultiply(t, aOriginal);
}

bool ArtworkScaleMatrix(const TDoubleRect& aBox, TWorkingPoint aHandle, const TCoordinatePoint& aEnd, bool aFree,
                        const TCM& aOriginal, TCM& aResult) {
  if (static_cast<int>(aHandle) >= static_cast<int>(W::wpCenter)) return false;
  const bool vertical = aHandle == W::wpTop || aHandle == W::wpBottom;
  const bool horizontal = aHandle == W::wpRight || aHandle == W::wpLeft;
  const TCoordinatePoint f = WorkingPointOfRect(aBox, OppositeWorkingPoint(aHandle));
  const TCoordinatePoint p0 = WorkingPointOfRect(aBox, aHandle);
  // These differences are the divisors below. An edge handle skips the test of the axis it leaves
  // alone, so an image box 200 wide and without height can still be widened.
  if (!vertical && std::fabs(p0.X - f.X) < 0.1) return false;
  if (!horizontal && std::fabs(p0.Y - f.Y) < 0.1) return false;
  double sx = vertical ? 1 : (aEnd.X - f.X) / (p0.X - f.X);
  double sy = horizontal ? 1 : (aEnd.Y - f.Y) / (p0.Y - f.Y);
  // Factors of -2 and 0.5 become -0.5 and 0.5: the smaller magnitude wins, and the mirroring in x
  // is kept.
  if (IsCorner(aHandle) && !aFree) {
    if (std::fabs(sx) > std::fabs(sy))
      sx = std::copysign(std::fabs(sy), sx);
    else
      sy = std::copysign(std::fabs(sx), sy);
  }
  aResult = AboutPivot(aOriginal, f, [&](TCM& t) { MatrixScale(t, sx, sy); });
  return true;
}

bool ArtworkSkewMatrix(const TDoubleRect& aBox, TWorkingPoint aHandle, const TCoordinatePoint& aFirst,
                       const TCoordinatePoint& aLast, const TCM& aOriginal, TCM& aResult) {
  double divisor = 0, travel = 0;
  TCoordinatePoint pivot;
  // The divisor is the coordinate of the resting edge minus that of the dragged edge, so its sign
  // differs between opposite handles. The pivot lies on the resting edge, which is why that edge
  // does not move.
  switch (aHandle) {
    case W::wpTop:
      divisor = aBox.Bottom - aBox.Top;
      pivot = {aBox.Left, aBox.Bottom};
      break;
    case W::wpBottom:
      divisor = aBox.Top - aBox.Bottom;
      pivot = {aBox.Left, aBox.Top};
      break;
    case W::wpRight:
      divisor = aBox.Left - aBox.Right;
      pivot = {aBox.Left, aBox.Bottom};
      break;
    case W::wpLeft:
      divisor = aBox.Right - aBox.Left;
      pivot = {aBox.Right, aBox.Bottom};
      break;
    default: return false;
  }
  // A flat box would give an infinite skew.
  if (std::fabs(divisor) < 0.1) return false;
  const bool horizontal = aHandle == W::wpTop || aHandle == W::wpBottom;
  travel = horizontal ? aLast.X - aFirst.X : aLast.Y - aFirst.Y;
  // With wpTop, a box 100 high and a travel of 20 units, the ratio is 0.2 and the angle about 11.3
  // degrees. The same travel on wpBottom gives -11.3 degrees.
  const double a = std::atan(travel / divisor);
  aResult = AboutPivot(aOriginal, pivot, [&](TCM& t) {
    if (horizontal)
      MatrixSkew(t, -a, 0);
    else
      MatrixSkew(t, 0, -a);
  });
  return true;
}

double ArtworkRotationAngle(const TPoint& aCentre, const TPoint& aFirst, const TPoint& aLast, bool aSnap) {
  // The difference is not brought into a single turn. A full turn more or less gives the same
  // rotation, also after snapping, since 360 is a multiple of 15.
  double a = IntPointDirection(aCentre, aLast) - IntPointDirection(aCentre, aFirst);
  if (aSnap) {
    const int64_t n = RoundToInt(a * 57.29577951308232);
    // Working on the magnitude keeps both signs symmetric, as integer division truncates: 22 + 7 =
    // 29 gives one step, 23 + 7 = 30 gives two.
    const int64_t steps = (std::llabs(n) + 7) / 15;
    const float snapped = static_cast<float>(static_cast<double>(steps * 15) * 0.017453292519943295);
    a = n < 0 ? -static_cast<double>(snapped) : static_cast<double>(snapped);
  }
  return a;
}

TCM ArtworkRotateMatrix(const TCoordinatePoint& aPivot, double aAngle, const TCM& aOriginal) {
  return AboutPivot(aOriginal, aPivot, [&](TCM& t) { MatrixRotate(t, aAngle); });
}

TCM ArtworkPositionMatrix(const TCM& aMatrix, double aX, double aY, const TCoordinatePoint& aPerformPoint) {
  // With the perform point at (100, 50) and a target of (120, 50), the artwork moves by (20, 0).
  return ArtworkMoveMatrix(aMatrix, {aX - aPerformPoint.X, aY - aPerformPoint.Y});
}

TCM ArtworkScaleAboutMatrix(const TCM& aMatrix, double aScaleX, double aScaleY,
                            const TCoordinatePoint& aPerformPoint) {
  return AboutPivot(aMatrix, aPerformPoint, [&](TCM& t) { MatrixScale(t, aScaleX, aScaleY); });
}

TCM ArtworkRotationAboutMatrix(const TCM& aMatrix, double aAngle, const TCoordinatePoint& aPerformPoint) {
  return ArtworkRotateMatrix(aPerformPoint, aAngle, aMatrix);
}

TCM ArtworkSkewAboutMatrix(const TCM& aMatrix, double aAngleX, const TCoordinatePoint& aPerformPoint) {
  return AboutPivot(aMatrix, aPerformPoint, [&](TCM& t) { MatrixSkew(t, aAngleX, 0); });
}

}  // namespace vc
