/*
 * Replays the path operators of a page description and appends the resulting cubic contours to the
 * caller's list. Run takes one operator at a time from the scanner, pops its operands last first
 * and maps points through the current matrix straight away, so everything stored is in output
 * coordinates. One contour is under construction in fOpen; closing, painting, or starting another
 * passes it to the list through Finish.
 */
#include "sources/content_stream_contours.h"

#include <cmath>
#include <numbers>

#include "runtime/utils_exceptions.h"
#include "sources/content_stack.h"

namespace vc::pdf {

void TGraphicsMatrixState::SaveGraphicsMatrix() {
  // Refused before the write, so fStack is not overrun; a restore without a matching save is
  // ignored.
  if (fCount >= kMaxSaves) throw EReadException("Graphics states nested too deeply");
  fStack[fCount++] = fMatrix;
}

void TGraphicsMatrixState::RestoreGraphicsMatrix() {
  if (fCount > 0) fMatrix = fStack[--fCount];
}

namespace {

class TContentConversion {
public:
  TContentConversion(TOutlineContours& aContours) : fContours(aContours) {}

  void Run(const TMemoryStream& aContent, bool aProcessRelativeCurve);

private:
  void Finish() {
    // Contours of one or two points are discarded. Run relies on this, since each close of an open
    // contour starts a one-point contour that may never grow. The list receives the pointer given
    // up by release.
    if (fOpen && fOpen->Count() > 2) fContours.Add(fOpen.release());
    fOpen.reset();
  }
  void Start(const TCoordinatePoint& aPoint) {
    Finish();
    fOpen = std::make_unique<TContour>(TBezierCurve::bcCubicCFF);
    fOpen->AddNewPointDouble(aPoint.X, aPoint.Y, true);
  }
  TCoordinatePoint PopPoint() {
    // y was pushed last and so comes off first.
    const double y = fScanner.Pop();
    const double x = fScanner.Pop();
    return fMatrix.TransformByGraphicsMatrix(x, y);
  }
  TCoordinatePoint PopOffset() {
    const double y = fScanner.Pop();
    const double x = fScanner.Pop();
    // fCurrent is already transformed, so only the offset goes through the matrix before the two
    // are added.
    const TCoordinatePoint d = fMatrix.TransformOffset(x, y);
    return TCoordinatePoint{fCurrent.X + d.X, fCurrent.Y + d.Y};
  }
  void AddCurve(const TCoordinatePoint& aControl1, const TCoordinatePoint& aControl2, const TCoordinatePoint& aEnd) {
    // Without an open contour nothing is drawn, but the current point still moves.
    if (fOpen) fOpen->AddCubic(TBezierCubic{fCurrent, aControl1, aControl2, aEnd});
    fCurrent = aEnd;
  }

  TOutlineContours& fContours;
  TContentStack fScanner;
  TGraphicsMatrixState fMatrix;
  std::unique_ptr<TContour> fOpen;
  // Set by closing and painting, cleared by a move, a rectangle or a clip; it tells a clip whether
  // its path is already in the list.
  bool fJustClosed = false;
  TCoordinatePoint fCurrent{0, 0};
};

void TContentConversion::Run(const TMemoryStream& aContent, bool aProcessRelativeCurve) {
  using enum TOperatorType;
  fScanner.ProcessRelativeCurve = aProcessRelativeCurve;
  fScanner.SetStream(aContent);
  while (fScanner.GoToNextOperator()) {
    switch (fScanner.TheOperatorType()) {
      case otBeginTextObject:
        // Text operators are passed over up to ET, so matrix changes between BT and ET do not
        // reach fMatrix.
        while (fScanner.GoToNextOperator() && fScanner.TheOperatorType() != otEndTextObject) {
        }
        break;
      case otClip:
        // In "re W n" the rectangle is still in fOpen and is dropped there. In "h W n" the close
        // has already moved the path to the list, so the last entry is deleted.
        if (fJustClosed) {
          if (fContours.Count() > 0) fContours.Delete(fContours.Count() - 1);
          fJustClosed = false;
        } else {
          fOpen.reset();
        }
        break;
      case otGraphicsStateSave: fMatrix.SaveGraphicsMatrix(); break;
      case otGraphicsStateRestore: fMatrix.RestoreGraphicsMatrix(); break;
      case otTranslate: {
        const double ty = fScanner.Pop(), tx = fScanner.Pop();
        fMatrix.ConcatGraphicsMatrix({1, 0, tx, 0, 1, ty, 0, 0, 1});
        break;
      }
      case otScale: {
        const double sy = fScanner.Pop(), sx = fScanner.Pop();
        fMatrix.ConcatGraphicsMatrix({sx, 0, 0, 0, sy, 0, 0, 0, 1});
        break;
      }
      case otRotate: {
        // PostScript's "angle rotate", in degrees, counter-clockwise.
        const double a = fScanner.Pop() * std::numbers::pi / 180;
        const double c = std::cos(a), s = std::sin(a);
        // The matrix is given row by row. For 90 degrees the rows are 0 -1 0 and 1 0 0, which
        // takes (1, 0) to (0, 1).
        fMatrix.ConcatGraphicsMatrix({c, -s, 0, s, c, 0, 0, 0, 1});
        break;
      }
      case otConcat: {
        // Declarators are initialised left to right, so the last operand must be named first.
        const double f = fScanner.Pop(), e = fScanner.Pop(), d = fScanner.Pop(), c = fScanner.Pop(),
                     b = fScanner.Pop(), a = fScanner.Pop();
        // For "2 0 0 2 10 5 cm" the rows are 2 0 10 and 0 2 5; this matrix alone takes (1, 1) to
        // (12, 7).
        fMatrix.ConcatGraphicsMatrix({a, c, e, b, d, f, 0, 0, 1});
        break;
      }
      case otRectangle: {
        const double h = fScanner.Pop(), w = fScanner.Pop(), y = fScanner.Pop(), x = fScanner.Pop();
        Start(fMatrix.TransformByGraphicsMatrix(x, y));
        // Each corner is transformed by itself, so a rotated matrix gives a tilted rectangle. "0 0
        // 10 5 re" adds (10, 0), (10, 5) and (0, 5) after the start (0, 0).
        for (const TCoordinatePoint& p : {TCoordinatePoint{x + w, y}, TCoordinatePoint{x + w, y + h},
                                          TCoordinatePoint{x, y + h}}) {
          fCurrent = fMatrix.TransformByGraphicsMatrix(p.X, p.Y);
          fOpen->AddNewPointDouble(fCurrent.X, fCurrent.Y, true);
        }
        fJustClosed = false;
        break;
      }
      case otMove:
        fCurrent = PopPoint();
        Start(fCurrent);
        fJustClosed = false;
        break;
      case otLine:
        fCurrent = PopPoint();
        if (fOpen) fOpen->AddNewPointDouble(fCurrent.X, fCurrent.Y, true);
        break;
      case otCurve: {
        const TCoordinatePoint end = PopPoint(), c2 = PopPoint(), c1 = PopPoint();
        AddCurve(c1, c2, end);
        break;
      }
      case otRCurve: {
        // The three offsets all count from the same current point, which AddCurve moves only
        // afterwards.
        const TCoordinatePoint end = PopOffset(), c2 = PopOffset(), c1 = PopOffset();
        AddCurve(c1, c2, end);
        break;
      }
      case otCurveV: {
        const TCoordinatePoint end = PopPoint(), c2 = PopPoint();
        // The current point serves as the first control point; otCurveY instead uses the end point
        // as the second.
        AddCurve(fCurrent, c2, end);
        break;
      }
      case otCurveY: {
        const TCoordinatePoint end = PopPoint(), c1 = PopPoint();
        AddCurve(c1, end, end);
        break;
      }
      case otClosePath:
      case otFillPath:
        if (fOpen) {
          fOpen->DeleteLastPointIfEqualToFirst();
          fOpen->DeleteLastPointIfEqualToFirst();
          // Start first hands the closed contour to the list, then opens a new one at fCurrent.
          Start(fCurrent);
        }
        fJustClosed = true;
        break;
      // A path ended without painting is still kept if it has more than two points.
      case otPathPaintingOther: Finish(); break;
      // Operands of ignored operators need no popping, as the next scan empties the stack.
      default: break;
    }
  }
  // A subpath neither painted nor ended is dropped.
  fOpen.reset();
}

}  // namespace

void ContentStreamToContours(const TMemoryStream& aContent, TOutlineContours& aContours, bool aProcessRelativeCurve) {
  // A new object for each call, so no matrix, saved state or current point carries over from
  // earlier content.
  TContentConversion conversion(aContours);
  conversion.Run(aContent, aProcessRelativeCurve);
}

}  // namespace vc::pdf
