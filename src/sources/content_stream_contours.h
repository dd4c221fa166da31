#pragma once
// Converts the path operators of a page description (PDF page content, the
// drawing part of an EPS or Illustrator file) into closed cubic contours in
// the artwork's own units (1/72 inch, y up). Filled, stroked and unpainted
// (n) paths are kept; clipping paths, text objects, colours, images and
// marked content are dropped.
//
// Each conversion keeps its own matrix and save stack, starting from the
// identity with an empty stack, so conversions may run on any thread.

#include <cstdint>
#include <memory>

#include "fontdata/font_data_types_geometry.h"
#include "geometry/outline_contours.h"
#include "runtime/streams_stream.h"

namespace vc::pdf {

// The current transformation of one conversion and its save stack.
class TGraphicsMatrixState {
public:
  static constexpr int32_t kMaxSaves = 101;

  TGraphicsMatrixState() { IdentityMatrix(fMatrix); }

  // Raises EReadException "Graphics states nested too deeply" past
  // kMaxSaves saves.
  void SaveGraphicsMatrix();
  // Restores the last saved matrix; nothing on an empty stack.
  void RestoreGraphicsMatrix();
  // The matrix becomes Matrix x aMatrix (aMatrix applies to points first).
  void ConcatGraphicsMatrix(const TCM& aMatrix) { fMatrix = MatrixMultiply(fMatrix, aMatrix); }
  TCoordinatePoint TransformByGraphicsMatrix(double aX, double aY) const {
    return TransformPoint(fMatrix, TCoordinatePoint{aX, aY});
  }
  // An offset mapped without the translation.
  TCoordinatePoint TransformOffset(double aX, double aY) const {
    return TCoordinatePoint{fMatrix[0] * aX + fMatrix[1] * aY, fMatrix[3] * aX + fMatrix[4] * aY};
  }
  const TCM& CurrentGraphicsMatrix() const { return fMatrix; }
  int32_t SaveCount() const { return fCount; }

private:
  TCM fMatrix{};
  TCM fStack[kMaxSaves]{};
  int32_t fCount = 0;
};

// Appends the contours of aContent to aContours. aProcessRelativeCurve makes
// the word "C" a relative curve (PostScript with such a prolog). Raises
// EReadException only for graphics states nested too deeply.
void ContentStreamToContours(const TMemoryStream& aContent, TOutlineContours& aContours, bool aProcessRelativeCurve);

}  // namespace vc::pdf
