#pragma once
// Stroke expansion of one outline contour: the path element calls Expand
// for its stroked contour and caches the filled contours it appends. The
// contour is read into the merge's curve model, its envelope is built and
// united (stroke_expand_pipeline.h), and the result comes back as outline
// contours of the requested curve kind, turned so that the outermost one
// runs the way filled contours of that kind run (clockwise for TrueType,
// counter-clockwise for CFF); expansions then never cancel other contours
// where they overlap.

#include <memory>

#include "fontdata/font_data_types.h"
#include "geometry/contour.h"
#include "geometry/outline_contours.h"
#include "outline/outline_element.h"
#include "tools/merge/qm_merge_model.h"

namespace vc {

// A quadratic contour's point after the implied on-curve points were inserted.
struct TExpandedPoint {
  merge::TMergePoint Coord;
  bool OnCurve = false;
};

class TStrokeExpander {
public:
  // Appends the expansion of aContour (open or closed, quadratic or cubic)
  // to aResult, which owns the new contours. Nothing is appended for fewer
  // than two points, a point that is not finite, a width below 0.1 (or not
  // finite) or an unreadable contour. A height or miter limit of 0 or less means Width and 4. Raises
  // what the merge raises (FontException); aResult then keeps nothing new.
  static void Expand(const TContour& aContour, const TStrokeAttrs& aAttrs, TBezierCurve aBezierCurve,
                     TOutlineContours& aResult);
};

// The curve-model contour of an outline contour (Id 0, closed as it is), or
// null for fewer than two points, no on-curve point or no segment. A cubic
// contour whose off-curve runs are not pairs is read from a repaired copy.
std::unique_ptr<merge::TContour> GlyphContourToMergeContour(const TContour& aContour);
// The outline contour of a curve-model contour: cubic when it has a cubic
// segment, else quadratic when it has a quadratic one, else aBezierCurve;
// then converted to aBezierCurve (tolerance 0.5). Null without segments.
std::unique_ptr<TContour> MergeContourToGlyphContour(const merge::TContour* aContour, TBezierCurve aBezierCurve);

}  // namespace vc
