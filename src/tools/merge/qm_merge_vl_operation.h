#pragma once
// The path merge on the elements of a glyph outline: boolean operations on
// selected elements, mask subtraction and overlap removal all end here.
//
// For opUnion the selected closed path contours are united with each other;
// for the other operations the unselected closed path contours are the
// subject and the selected ones the clip. Quadratic and cubic contours are
// merged in separate runs, unless both kinds take part: then all are merged
// as cubic (converted on copies). Results are appended as new path elements
// after the consumed elements were deleted; open paths and components stay.
//
// An empty result is an answer where clip contours took part (a disjoint
// intersection, everything subtracted): the participating paths are removed.
// Without clip contours an empty result (zero-area input) leaves the list.
// Errors (FontException) leave the element list exactly as it was.

#include <cstdint>

#include "fontdata/font_data_types.h"
#include "runtime/utils_initializer.h"

namespace vc {
class TOutlineElements;
class TElementSelection;
}  // namespace vc

namespace vc::merge {

// aTimeLimit is accepted and not used: the merge is bounded by work, not by
// time, so its results do not depend on the machine's speed.
void MergeSelectedElements(TOutlineElements& aElements, const TElementSelection& aSelection,
                           TMSIOperation aOperation, int32_t aTimeLimit);

}  // namespace vc::merge
