#pragma once
// The contour tools that change the look of an outline: kink detection and
// evening-out of smooth nodes, thickness change by offsetting, corner
// extension and the path preparation for single- and double-line strokes.
// The operations are members of TContour; this unit holds their helpers.

#include <cstdint>
#include <vector>

#include "geometry/contour.h"
#include "geometry/contour_segment.h"

namespace vc {

// Rebuilds a contour from the offset contour of a thickness change, one
// segment at a time, replacing a bevel by the point where the segments on
// either side of it meet when they do.
struct TContourFixCorners {
  TContour* Contour = nullptr;  // the contour being rebuilt (not owned)
  int32_t SkipCount = 0;        // segments still to be skipped
  // By index in the offset contour: the first point of a bevel pair. Both
  // points of a pair carry ttpfCustom; only a segment ending at the first one
  // leads into a bevel.
  std::vector<bool> FirstBevelPoints;

  // What one segment put into Contour: its first index in the offset contour
  // and the range of points it appended.
  struct TEmitted {
    int32_t FirstIndex = 0;
    int32_t From = 0;
    int32_t To = 0;
  };
  std::vector<TEmitted> Emitted;

  void Process(const TContourSegment& aSegment);

private:
  // The bevel after aSegment replaced by the meeting point of aSegment and
  // the segment after the bevel; false when they do not meet.
  bool ReplaceBevel(const TContourSegment& aSegment);
  void AppendPlain(const TContourSegment& aSegment);
};

}  // namespace vc
