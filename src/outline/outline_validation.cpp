// Outline checks and clean-ups of an element list: contour directions by
// nesting, duplicate contours and components, duplicate and redundant points,
// small and open contours.

#include <memory>
#include <utility>
#include <vector>

#include "geometry/contour_pairs.h"
#include "geometry/coordinate_list.h"
#include "outline/outline_elements.h"

namespace vc {

namespace {

// One path taking part in the direction check. Contour is borrowed and also serves as the key in
// the pair table, so it must stay alive at the same address until CheckDirections returns. It may
// be the list's own contour or a rounded copy; Index refers to the real list either way.
struct TDirectionEntry {
  int32_t Index;  // list position of the path
  const TContour* Contour;
  TDoubleRect Box;
};

// The comparisons are inclusive, so boxes that share just an edge still meet: with a.Right = 100
// and b.Left = 100 the pair goes on to the full test. Relies on Left <= Right and Top <= Bottom in
// both boxes.
bool BoxesMeet(const TDoubleRect& a, const TDoubleRect& b) {
  return a.Left <= b.Right && b.Left <= a.Right && a.Top <= b.Bottom && b.Top <= a.Bottom;
}

// The direction check over the given paths (their directions up to date).
bool CheckDirections(std::vector<TDirectionEntry>& aEntries, TElementSelection& aContoursWrongDirection,
                     TElementSelection& aContoursOverlapping) {
  // Works in two passes: the first records how the contours of each pair lie to each other, the
  // second turns nesting depth into an expected direction. Neither selection is cleared, so
  // indices are added to what the caller passed in. The result reports wrong directions alone, not
  // overlaps.
  TContourPairs pairs;
  TCoordinateList touching;
  for (size_t i = 0; i < aEntries.size(); ++i) {
    const TContour& ci = *aEntries[i].Contour;
    for (size_t j = i + 1; j < aEntries.size(); ++j) {
      const TContour& cj = *aEntries[j].Contour;
      // Contours whose boxes are apart neither cross nor contain each other.
      if (!BoxesMeet(aEntries[i].Box, aEntries[j].Box)) continue;
      touching.Clear();
      // Crossing contours have no clear nesting, so each is entered as possibly inside the other
      // and the containment tests are skipped.
      if (ci.OverlapsWithContourInternaly(cj, false, nullptr, &touching)) {
        aContoursOverlapping.AddSelection(aEntries[i].Index);
        aContoursOverlapping.AddSelection(aEntries[j].Index);
        pairs.AddPair(&ci, &cj, TContourMatch::cmThroughMaybe);
        pairs.AddPair(&cj, &ci, TContourMatch::cmThroughMaybe);
        continue;
      }
      // Without a crossing, a single point can decide for the whole contour. Points in the
      // touching list are passed over, because a shared point does not tell inside from outside.
      // If cj is not found inside ci, the same test runs with the roles swapped.
      TCoordinatePoint p;
      if (cj.GetPointNotInList(touching, p) && aEntries[i].Box.Contains(p) && ci.PointInContourInternally(p, 0)) {
        pairs.AddPair(&cj, &ci, TContourMatch::cmInside);
      } else if (ci.GetPointNotInList(touching, p) && aEntries[j].Box.Contains(p) &&
                 cj.PointInContourInternally(p, 0)) {
        pairs.AddPair(&ci, &cj, TContourMatch::cmInside);
      }
    }
  }
  pairs.FixCertains();

  bool found = false;
  for (const TDirectionEntry& e : aEntries) {
    const TContour& c = *e.Contour;
    // Open contours and those of two points or fewer get no verdict, though they did take part in
    // the pairs above.
    if (!c.Closed() || c.Count() <= 2) continue;
    const TContourPairCount count = pairs.CountAsContour1(&c);
    // Sure and possible containers together leave the depth uncertain, so nothing is reported.
    // With possible ones alone, the contour is judged as if CountSure were the full depth, that is
    // 0.
    if (count.CountSure != 0 && count.CountMaybe != 0) continue;
    // Even depth calls for clockwise, odd for counterclockwise; the extra 1 swaps the two for CFF
    // cubics. An outermost contour has depth 0 and must run clockwise, but in CFF it has depth 1
    // and must run counterclockwise. A hole directly inside it gets 1 or 2.
    const int32_t depth = count.CountSure + (c.BezierCurve() == TBezierCurve::bcCubicCFF ? 1 : 0);
    const TContourDirection d = c.ContourDirectionTmp();
    if ((depth % 2 == 1 && d == TContourDirection::cdClockwise) ||
        (depth % 2 == 0 && d == TContourDirection::cdCounterClockwise)) {
      aContoursWrongDirection.AddSelection(e.Index);
      found = true;
    }
  }
  return found;
}

}  // namespace

// ---------------------------------------------------------------- directions

bool TOutlineElements::CheckContourDirection(TElementSelection& aContoursWrongDirection,
                                             TElementSelection& aContoursOverlapping) {
  std::vector<TDirectionEntry> entries;
  for (int32_t i = 0; i < Count(); ++i)
    if (TOutlinePath* p = fItems[static_cast<size_t>(i)]->AsPath()) {
      // CheckDirections reads the stored direction through ContourDirectionTmp, so it has to be
      // refreshed first.
      p->Contour().UpdateDirection();
      entries.push_back({i, &p->Contour(), p->Contour().CalculateFullBoundingBox()});
    }
  return CheckDirections(entries, aContoursWrongDirection, aContoursOverlapping);
}

// Judges the outline as it would be after rounding, which can make contours meet that were apart
// before. Rounding is applied to copies, so the list keeps its exact coordinates.
bool TOutlineElements::CheckContourDirectionRounded(TElementSelection& aContoursWrongDirection,
                                                    TElementSelection& aContoursOverlapping, int32_t aDecimals) {
  // Keeps the copies alive for the check. The raw pointers in entries survive growth of this
  // vector, since only the unique_ptrs move, not the contours.
  std::vector<std::unique_ptr<TContour>> copies;
  std::vector<TDirectionEntry> entries;
  for (int32_t i = 0; i < Count(); ++i)
    if (const TOutlinePath* p = fItems[static_cast<size_t>(i)]->AsPath()) {
      auto copy = std::make_unique<TContour>(p->Contour().BezierCurve());
      copy->Assign(p->Contour());
      copy->RoundCoordinatesEx(aDecimals);
      // Must follow the rounding, which can change the direction of a very thin contour.
      copy->UpdateDirection();
      entries.push_back({i, copy.get(), copy->CalculateFullBoundingBox()});
      copies.push_back(std::move(copy));
    }
  return CheckDirections(entries, aContoursWrongDirection, aContoursOverlapping);
}

// Skips items before aStartIndex and indices that are not valid in this list. Returns true only if
// at least one element was reversed.
bool TOutlineElements::ReverseContours(const TElementSelection& aContours, int32_t aStartIndex) {
  bool any = false;
  for (const TElementSelectionItem& item : aContours.Items()) {
    if (item.ElementIndex < aStartIndex || !ValidIndex(item.ElementIndex)) continue;
    fItems[static_cast<size_t>(item.ElementIndex)]->ChangeContourDirection();
    any = true;
  }
  return any;
}

// The check covers the whole list, because earlier contours count towards nesting; aStartIndex
// limits only the reversal. With contours 1 and 4 wrong and aStartIndex 3, just 4 is reversed;
// with only 1 wrong the result is false.
bool TOutlineElements::CorrectContourDirections(int32_t aStartIndex) {
  TElementSelection wrong, overlapping;
  if (!CheckContourDirection(wrong, overlapping)) return false;
  return ReverseContours(wrong, aStartIndex);
}

// ---------------------------------------------------------------- duplicates

bool TOutlineElements::RemoveDuplicateContours() {
  TElementSelection scratch;
  if (!CheckDuplicateContours(scratch)) return false;
  DeleteElements(scratch);
  return true;
}

bool TOutlineElements::RemoveDuplicateComponents() {
  TElementSelection scratch;
  if (!CheckDuplicateComponents(scratch)) return false;
  DeleteElements(scratch);
  return true;
}

// ---------------------------------------------------------------- points

bool TOutlineElements::CheckDuplicateKnots(TPointSelection& aDuplicateKnots) {
  aDuplicateKnots.Clear();
  for (int32_t i = 0; i < Count(); ++i)
    if (const TOutlinePath* p = fItems[static_cast<size_t>(i)]->AsPath())
      p->Contour().CheckDuplicateKnots(i, aDuplicateKnots);
  return aDuplicateKnots.Count() > 0;
}

bool TOutlineElements::FixDuplicateKnots() {
  bool any = false;
  for (int32_t i = 0; i < Count(); ++i)
    if (TOutlinePath* p = fItems[static_cast<size_t>(i)]->AsPath())
      if (p->Contour().FixDuplicateKnots()) {
        // Called only for paths whose points were altered; the loop goes on to fix the remaining
        // paths.
        p->Changed();
        any = true;
      }
  return any;
}

bool TOutlineElements::CheckRedundantPoints(TPointSelection& aRedundantPoints, TPointSelection& aSuspiciousPoints,
                                            bool AllowOnCurveDiagonals, bool AllowOffCurveDiagonals,
                                            double TheMaximumRedundantOnCurvePointDistance,
                                            double TheMaximumRedundantOffCurvePointDistance) {
  aRedundantPoints.Clear();
  aSuspiciousPoints.Clear();
  for (int32_t i = 0; i < Count(); ++i)
    if (const TOutlinePath* p = fItems[static_cast<size_t>(i)]->AsPath())
      p->Contour().CheckRedundantPoints(i, &aRedundantPoints, &aSuspiciousPoints, AllowOnCurveDiagonals,
                                        AllowOffCurveDiagonals, TheMaximumRedundantOnCurvePointDistance,
                                        TheMaximumRedundantOffCurvePointDistance);
  // Suspicious points alone are enough for true, so callers that want redundant ones must look at
  // that list.
  return aRedundantPoints.Count() > 0 || aSuspiciousPoints.Count() > 0;
}

bool TOutlineElements::RemoveRedundantPoints(bool AllowOnCurveDiagonals, bool AllowOffCurveDiagonals,
                                             double TheMaximumRedundantOnCurvePointDistance,
                                             double TheMaximumRedundantOffCurvePointDistance) {
  bool any = false;
  for (int32_t i = 0; i < Count(); ++i)
    if (TOutlinePath* p = fItems[static_cast<size_t>(i)]->AsPath())
      if (p->Contour().RemoveRedundantPoints(AllowOnCurveDiagonals, AllowOffCurveDiagonals,
                                             TheMaximumRedundantOnCurvePointDistance,
                                             TheMaximumRedundantOffCurvePointDistance)) {
        p->Changed();
        any = true;
      }
  return any;
}

// ---------------------------------------------------------------- small and open contours

bool TOutlineElements::SelectSmallContours(TElementSelection& aSelection, int32_t aLimit) {
  // Clearing first makes the result describe this call only. The limit itself is exclusive: aLimit
  // 3 selects contours of 0, 1 or 2 points and leaves those with 3.
  aSelection.Clear();
  for (int32_t i = 0; i < Count(); ++i)
    if (const TOutlinePath* p = fItems[static_cast<size_t>(i)]->AsPath())
      if (p->Contour().Count() < aLimit) aSelection.AddSelection(i);
  return aSelection.Count() > 0;
}

bool TOutlineElements::DeleteSmallContours(int32_t aLimit) {
  TElementSelection scratch;
  if (!SelectSmallContours(scratch, aLimit)) return false;
  DeleteElements(scratch);
  return true;
}

bool TOutlineElements::HasOpenContours() const {
  for (const auto& e : fItems)
    if (const TOutlinePath* p = e->AsPath(); p && !p->Contour().Closed()) return true;
  return false;
}

bool TOutlineElements::DeleteOpenContours() {
  // Marks left from earlier work would otherwise be deleted along with the open contours.
  ClearMarks();
  bool any = false;
  for (const auto& e : fItems)
    if (const TOutlinePath* p = e->AsPath(); p && !p->Contour().Closed()) {
      e->MarkForDeletion();
      any = true;
    }
  // Deletion waits until the loop is over, so fItems does not change while it is being iterated.
  if (any) DeleteMarkedElements();
  return any;
}

}  // namespace vc
