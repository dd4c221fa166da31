#pragma once
// The crossing search between two boolean-operation contours (or one contour
// and itself): every place where they meet becomes a point in both contours,
// and the two points are connected to each other.

#include <cstdint>
#include <functional>

#include "geometry/contour_msi.h"
#include "geometry/coordinate_list.h"

namespace vc {

// The state of one search: the segment of the first contour being searched
// and what the search over the second contour recorded for it.
class TContourMSIIterationIntersecting {
public:
  // Empties both lists and clears the flags.
  void Init();
  // Connects the equal, unconnected end-point objects of Segment and
  // aSegment (contours that share vertices); always true.
  bool EqualUnconnected(const TContourMSISegment& aSegment);
  // Records aCrossPoint as a touch when both segments' directions around it
  // lie on one side of each other, else as a crossing (Intersecting).
  void ProcessMatch(const TCoordinatePoint& aCrossPoint, const TContourMSISegment& aSegment1,
                    const TContourMSISegment& aSegment2);

  TCoordinateList TheIntersectingPoints;
  TCoordinateList TouchingPoints;
  TContourMSISegment Segment{};
  bool Intersecting = false;
  bool SimilarCurve = false;
};

// Inserts the meeting points of aContourA and aContourB into both contours
// and connects them; aContourA and aContourB may be the same contour. With
// aOpen the segment from aContourA's last point back to its first is not
// searched. aCheckTimeLimit (when set) runs before each segment of aContourA
// and may raise to stop the search. False when aContourB grew beyond
// aMaxCount points (the points inserted so far stay). aState, when given,
// receives the state of the last search. Raises "Cannot combine cubic with
// quadratic curves" when a quadratic segment meets a cubic one.
bool PrepairConnectionsBetweenTwoContours(TContourMSI& aContourA, TContourMSI& aContourB, int32_t aMaxCount,
                                          bool aOpen, const std::function<void()>& aCheckTimeLimit = {},
                                          TContourMSIIterationIntersecting* aState = nullptr);

}  // namespace vc
