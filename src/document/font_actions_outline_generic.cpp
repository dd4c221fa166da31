// The generic outline operations.

#include "document/font_actions_outline_generic.h"

#include <cmath>

#include "document/font_actions_outline_support.h"
#include "geometry/contour_msi_list.h"
#include "outline/glyph_layer_new.h"
#include "outline/outline_elements.h"
#include "runtime/application_settings.h"

namespace vc {

namespace {

// Performs one outline operation per action, chosen by ActionType(), on a layer that IncludeLayer
// has accepted. DoPerformLayer saves the whole outline before dispatching, and DoUndoLayer swaps
// whole outlines, so the helpers keep no undo data and can return early without changing anything.
// Helpers that cut or join contours build new ones from the old points, append them to the element
// list and only then delete the sources. Afterwards they find the new elements by counting from
// the end of the list, so the order of adding, deleting and selecting matters.
double Distance(const TTrueTypePoint& a, const TTrueTypePoint& b) {
  return std::hypot(a.Coordinate.X - b.Coordinate.X, a.Coordinate.Y - b.Coordinate.Y);
}

// The distance of two on-curve points; -1 when either is off-curve.
double OnCurveDistance(const TTrueTypePoint& a, const TTrueTypePoint& b) {
  return a.OnCurve && b.OnCurve ? Distance(a, b) : -1;
}

// Copies of aSource's points from aFirst on, aCount of them, wrapping past
// the last point.
void AddCyclicRange(TContour& aDest, const TContour& aSource, int32_t aFirst, int32_t aCount) {
  // The sum is made in 64 bits and may pass the last index. With 4 points, aFirst 3 and aCount 2,
  // it asks for 3 and 4, which yields points 3 and 0.
  for (int32_t k = 0; k < aCount; ++k) aDest.AddCopy(*aSource.RealPoint(static_cast<int64_t>(aFirst) + k));
}

// The path of a point-selection item whose point exists; null otherwise.
TOutlinePath* PathOfPoint(TOutlineElements& aElements, const TPointSelectionItem& aItem) {
  TTrueTypePoint* node;
  // Success here also vouches for the element index, which the next line uses without a check of
  // its own.
  if (!aElements.GetNode(aItem, node)) return nullptr;
  return aElements[aItem.ElementIndex]->AsPath();
}

// Appends a closed or open path of aCurve holding aPoints (position and
// on-curve flag only), made valid; nothing for no points.
bool AddValidPath(TOutlineElements& aElements, TBezierCurve aCurve, const std::vector<const TTrueTypePoint*>& aPoints,
                  bool aClosed) {
  // The result tells SplitContours how many paths were really appended, which it needs to select
  // them from the end of the list.
  if (aPoints.empty()) return false;
  auto contour = std::make_unique<TContour>(aCurve);
  for (const TTrueTypePoint* p : aPoints) contour->AddNewCoordinatePoint(p->Coordinate, p->OnCurve);
  contour->SetClosed(aClosed);
  contour->ForceValidCurve();
  aElements.AddPath(std::move(contour));
  return true;
}

}  // namespace

bool TActionOutlineGeneric::IncludeLayer(TGlyphLayerNew& aLayer) {
  TOutlineElements& elements = aLayer.Outline().Elements();
  // An empty layer is left out whatever the action. Joining and splitting need exactly two
  // selected points; the number for breaking a contour is tested in BreakContour instead.
  if (elements.Count() == 0) return false;
  switch (ActionType()) {
    case TActionType::atOutlineDecomposeMask:
      for (const auto& e : elements)
        if (e->Mask()) return true;
      return false;
    case TActionType::atOutlineJoinContours:
    case TActionType::atOutlineSplitContours: return PointSelection().Count() == 2;
    default: return true;
  }
}

void TActionOutlineGeneric::DoPerformLayer(TGlyphLayerNew& aLayer, TStream& aStream) {
  // Has to come before any operation, as this snapshot is the only thing DoUndoLayer can restore
  // from.
  aLayer.SaveOutlineToStream(aStream);
  static const TAppSettings kDefaults;
  const TAppSettings& settings = fSettings ? *fSettings : kDefaults;
  TOutlineBase& outline = aLayer.Outline();
  TOutlineElements& elements = outline.Elements();
  TGlyphLayerSelection& selection = aLayer.GetSelection();
  switch (ActionType()) {
    case TActionType::atOutlineDecomposeComponents:
      elements.DecomposeSelectedComponents(ElementSelection());
      // Clearing comes first because UpdateSelection then fills the layer's element selection; the
      // reverse order would throw its result away.
      selection.ClearSelections();
      elements.UpdateSelection(selection.ElementSelection());
      break;
    case TActionType::atOutlineDecomposeMask: DecomposeMask(aLayer); break;
    case TActionType::atOutlineJoinContours: JoinContours(aLayer); break;
    case TActionType::atOutlineSplitContours: SplitContours(aLayer); break;
    case TActionType::atOutlineSplitSelfIntersectingContours: SplitSelfIntersecting(aLayer); break;
    case TActionType::atOutlineOptimizeContours:
      elements.OptimizeSelectedContours(ElementSelection());
      // Only the point selection is dropped, as optimizing can change the points; the element
      // selection stays.
      selection.ClearPointSelection();
      break;
    case TActionType::atOutlineBreakAtSelectedPoint: BreakContour(aLayer); break;
    case TActionType::atOutlineValidationAddOnCurveExtremes:
      outline.AddOnCurveExtremes(settings.LocalExtremeCoordinatesDetection);
      selection.ClearSelections();
      break;
    case TActionType::atOutlineValidationFixDuplicateKnots:
      aLayer.FixDuplicateKnots();
      selection.ClearSelections();
      break;
    case TActionType::atOutlineValidationRemoveRedundantPoints:
      aLayer.RemoveRedundantPoints(settings.DiagonalRedundantOnCurvePointsDetection,
                                   settings.DiagonalRedundantOffCurvePointsDetection,
                                   settings.MaximumRedundantOnCurvePointsDistance,
                                   settings.MaximumRedundantOffCurvePointsDistance);
      selection.ClearSelections();
      break;
    case TActionType::atOutlineValidationRemoveDuplicateElements:
      aLayer.RemoveDuplicateElements();
      selection.ClearSelections();
      break;
    case TActionType::atOutlineValidationCorrectContourDirections: CorrectDirections(aLayer); break;
    case TActionType::atOutlineValidationRemoveMarginalElements:
      aLayer.RemoveEmptyComponents();
      aLayer.RemoveContoursWithOneAndTwoPoints();
      selection.ClearSelections();
      break;
    case TActionType::atOutlineAddOverlap: AddOverlap(aLayer); break;
    default: break;
  }
  outline.Changed();
}

void TActionOutlineGeneric::DoUndoLayer(TGlyphLayerNew& aLayer, TStream& aIn, TStream& aOut) {
  SwapLayerOutline(aLayer, aIn, aOut);
  // The record holds no selection, and indexes selected before the swap could name different
  // elements or points in the restored outline.
  aLayer.GetSelection().ClearSelections();
}

void TActionOutlineGeneric::DecomposeMask(TGlyphLayerNew& aLayer) {
  TOutlineElements& elements = aLayer.Outline().Elements();
  bool masked = false, stroked = false;
  for (const auto& e : elements) {
    masked = masked || e->Mask();
    stroked = stroked || (e->AsPath() && e->IsStroked());
  }
  // Strokes are expanded only when the layer has both a mask and a stroked path, and before the
  // masks are flattened. Without a mask, stroked paths are not expanded here.
  if (masked && stroked) aLayer.ExpandStrokes(nullptr);
  aLayer.FlattenMasks();
  aLayer.GetSelection().ClearSelections();
}

// Cuts one edge beside each of the two selected points and reconnects the four ends, so the
// selected points become neighbours. Two contours become one; two points on the same contour
// divide it into two. It does nothing if a point is missing, the curve types differ or no usable
// pair of edges exists.
void TActionOutlineGeneric::JoinContours(TGlyphLayerNew& aLayer) {
  TOutlineElements& elements = aLayer.Outline().Elements();
  TPointSelection& points = PointSelection();
  points.SortByIndex();
  if (points.Count() != 2) return;
  const TPointSelectionItem first = points[0], second = points[1];
  TOutlinePath* pathA = PathOfPoint(elements, first);
  TOutlinePath* pathB = PathOfPoint(elements, second);
  if (!pathA || !pathB) return;
  const TContour& A = pathA->Contour();
  const TContour& B = pathB->Contour();
  if (A.BezierCurve() != B.BezierCurve()) return;
  const int32_t a = first.PointIndex, b = second.PointIndex;
  // Two cuts are possible: after a and before b, or before a and after b. Each is rated by the gap
  // between the two unselected ends, which must be bridged as well. Both ends must be on-curve,
  // otherwise the value is -1.
  const double c = OnCurveDistance(*A.PointAfter(a), *B.PointBefore(b));
  const double e = OnCurveDistance(*A.PointBefore(a), *B.PointAfter(b));
  if (c < 0 && e < 0) return;
  // The smaller gap wins and a lone valid one is taken as it is. With c = 10 and e = -1 the cut
  // lies after a; with both at 10 it lies before a, since c must be strictly smaller.
  const bool afterA = c >= 0 && (e < 0 || c < e);
  // Each cut edge runs from its start point to the point after it.
  const int32_t n = afterA ? a : A.PreviousIndex(a);
  const int32_t b1 = afterA ? B.PreviousIndex(b) : b;
  const bool same = pathA == pathB;
  // One edge cut twice leaves nothing to join.
  if (same && n == b1) return;
  const TBezierCurve curve = A.BezierCurve();
  if (!same) {
    auto joined = std::make_unique<TContour>(curve);
    // B is inserted whole into A's cut edge, starting just after its own cut. With 4 points each,
    // a = 1, b = 2 and the cut after a, n and b1 are both 1 and the result is A0 A1 B2 B3 B0 B1 A2
    // A3.
    AddCyclicRange(*joined, A, 0, n + 1);
    AddCyclicRange(*joined, B, b1 + 1, B.Count());
    AddCyclicRange(*joined, A, n + 1, A.Count() - n - 1);
    elements.AddPath(std::move(joined));
  } else {
    // The two edges cut the cycle into the arc after the second edge up to
    // the first and the arc after the first edge up to the second; the arc
    // through point 0 keeps point 0 first.
    const int32_t count = A.Count();
    auto arc = [&](int32_t aFrom, int32_t aTo) {
      auto contour = std::make_unique<TContour>(curve);
      // The remainder of a negative number can be negative in C++, hence the added count. From 6
      // to 1 among 8 points, -5 becomes 3, and the length is 4.
      const int32_t length = ((aTo - aFrom) % count + count) % count + 1;
      const int32_t zeroAt = ((0 - aFrom) % count + count) % count;
      if (zeroAt < length) {
        // Through point 0: from 0 to aTo, then from aFrom to the last point.
        AddCyclicRange(*contour, A, 0, length - zeroAt);
        AddCyclicRange(*contour, A, aFrom, zeroAt);
      } else {
        AddCyclicRange(*contour, A, aFrom, length);
      }
      return contour;
    };
    // With 8 points, n = 1 and b1 = 5, the first arc runs from 6 to 1 and is stored as 0 1 6 7;
    // the second is 2 3 4 5. Together they hold every point once.
    std::unique_ptr<TContour> one = arc(A.NextIndex(b1), n);
    std::unique_ptr<TContour> two = arc(A.NextIndex(n), b1);
    elements.AddPath(std::move(one));
    elements.AddPath(std::move(two));
  }
  // The sources go only now, because A and B refer to contours inside them. Deleting by mark also
  // avoids index shifts when two paths leave, and copes with pathA and pathB being the same.
  elements.ClearMarks();
  pathA->MarkForDeletion();
  pathB->MarkForDeletion();
  elements.DeleteMarkedElements();
  TGlyphLayerSelection& selection = aLayer.GetSelection();
  selection.ClearSelections();
  selection.AddElementSelection(elements.Count() - 1);
}

void TActionOutlineGeneric::SplitContours(TGlyphLayerNew& aLayer) {
  TOutlineElements& elements = aLayer.Outline().Elements();
  const TPointSelection& points = PointSelection();
  if (points.Count() != 2) return;
  TOutlinePath* path = PathOfPoint(elements, points[0]);
  // Both points must lie on that one contour.
  if (!path || PathOfPoint(elements, points[1]) != path) return;
  const TContour& contour = path->Contour();
  const int32_t p1 = std::min(points[0].PointIndex, points[1].PointIndex);
  const int32_t p2 = std::max(points[0].PointIndex, points[1].PointIndex);
  std::vector<const TTrueTypePoint*> outer, inner;
  for (int32_t i = 0; i < contour.Count(); ++i) {
    // Both selected points go into both parts, so the two new contours share the cut line. With 6
    // points, p1 = 1 and p2 = 4, outer gets 0 1 4 5 and inner gets 1 2 3 4.
    if (i <= p1 || i >= p2) outer.push_back(contour[i]);
    if (i >= p1 && i <= p2) inner.push_back(contour[i]);
  }
  const TBezierCurve curve = contour.BezierCurve();
  const int32_t index = points[0].ElementIndex;
  int32_t added = AddValidPath(elements, curve, outer, true) ? 1 : 0;
  added += AddValidPath(elements, curve, inner, true) ? 1 : 0;
  // The collected pointers lead into this path's contour, so it must outlive both AddValidPath
  // calls. Appending at the end leaves index valid until here.
  elements.Delete(index);
  TGlyphLayerSelection& selection = aLayer.GetSelection();
  selection.ClearSelections();
  for (int32_t k = added; k >= 1; --k) selection.AddElementSelection(elements.Count() - k);
}

// Opens a closed contour at the one selected on-curve point, or divides an open contour there into
// two. An off-curve point or any other number of points leaves the outline unchanged.
void TActionOutlineGeneric::BreakContour(TGlyphLayerNew& aLayer) {
  TOutlineElements& elements = aLayer.Outline().Elements();
  const TPointSelection& points = PointSelection();
  if (points.Count() != 1) return;
  TOutlinePath* path = PathOfPoint(elements, points[0]);
  if (!path) return;
  const TContour& contour = path->Contour();
  const int32_t p = points[0].PointIndex;
  if (!contour[p]->OnCurve) return;
  const int32_t last = contour.Count() - 1;
  const TBezierCurve curve = contour.BezierCurve();
  const int32_t index = points[0].ElementIndex;
  TGlyphLayerSelection& selection = aLayer.GetSelection();
  if (contour.Closed()) {
    std::vector<const TTrueTypePoint*> opened;
    // The broken point is stored at both ends. With 4 points and p = 2 the open contour is 2 3 0 1
    // 2, so its ends coincide and the shape keeps its last edge.
    for (int32_t i = p; i <= last; ++i) opened.push_back(contour[i]);
    for (int32_t i = 0; i <= p; ++i) opened.push_back(contour[i]);
    AddValidPath(elements, curve, opened, false);
    elements.Delete(index);
    selection.ClearSelections();
    selection.AddPointSelection(elements.Count() - 1, 0);
    return;
  }
  // At an end of an open contour there is nothing to divide; one of the parts would be a single
  // point.
  if (p == 0 || p == last) return;
  std::vector<const TTrueTypePoint*> head, tail;
  for (int32_t i = 0; i <= p; ++i) head.push_back(contour[i]);
  for (int32_t i = p; i <= last; ++i) tail.push_back(contour[i]);
  const int32_t before = elements.Count();
  AddValidPath(elements, curve, head, false);
  AddValidPath(elements, curve, tail, false);
  elements.Delete(index);
  selection.ClearSelections();
  // The first new contour now sits where the list's old end was, less the
  // removed element.
  TOutlinePath* firstNew = elements[before - 1]->AsPath();
  if (firstNew && firstNew->Contour().Count() > 0)
    selection.AddPointSelection(before - 1, firstNew->Contour().Count() - 1);
}

void TActionOutlineGeneric::SplitSelfIntersecting(TGlyphLayerNew& aLayer) {
  TOutlineElements& elements = aLayer.Outline().Elements();
  TContourMSIList list(0);
  TElementSelection used;
  for (const TElementSelectionItem& item : ElementSelection().Items()) {
    TOutlinePath* path;
    // Components and repeated indexes are skipped, so each contour enters the list once and used
    // names exactly the paths to be replaced.
    if (!elements.ElementAsPath(item.ElementIndex, path) || used.SelectionExists(item.ElementIndex)) continue;
    list.Add(path->Contour());
    used.AddSelection(item.ElementIndex);
  }
  if (used.Count() == 0) return;
  // A contour that could not be connected to itself leaves the outline as
  // it was.
  if (!list.SplitSelfIntersectingContours()) return;
  TOutlineContours pieces;
  list.AddToContours(pieces);
  // Only the paths that went into the split leave the list; selected
  // components stay.
  elements.DeleteElements(used);
  // Counted after the deletion and before the pieces are added, so it is the index of the first
  // piece. Of 5 elements with 2 replaced by 3 pieces, first is 3 and elements 3 to 5 are selected.
  const int32_t first = elements.Count();
  elements.AddContours(pieces);
  TGlyphLayerSelection& selection = aLayer.GetSelection();
  selection.ClearSelections();
  for (int32_t i = first; i < elements.Count(); ++i) selection.AddElementSelection(i);
}

void TActionOutlineGeneric::CorrectDirections(TGlyphLayerNew& aLayer) {
  TOutlineElements& elements = aLayer.Outline().Elements();
  TElementSelection wrong, overlapping;
  if (aLayer.Outline().CheckContourDirection(wrong, overlapping) && wrong.Count() > 0)
    for (const TElementSelectionItem& item : wrong.Items())
      if (elements.ValidIndex(item.ElementIndex)) elements[item.ElementIndex]->ChangeContourDirection();
  // Leaves the reported contours selected after they have been reversed; reversing does not alter
  // element indexes. If none was reported, the element selection ends up empty.
  aLayer.GetSelection().ElementSelection().Assign(wrong);
}

void TActionOutlineGeneric::AddOverlap(TGlyphLayerNew& aLayer) {
  TOutlineElements& elements = aLayer.Outline().Elements();
  // Flags are initialised before the loop because the loop then marks the selected on-curve points
  // that ExtendCorners is to work from.
  elements.InitContourFlags();
  for (const TPointSelectionItem& item : PointSelection().Items()) {
    TTrueTypePoint* node;
    // The assignment replaces the point's whole flag set with this one flag. Off-curve points and
    // items that name no point are passed over.
    if (elements.GetNode(item, node) && node->OnCurve) node->Flags = {TTrueTypePointFlag::ttpfExtendCorners};
  }
  elements.ExtendCorners();
  aLayer.GetSelection().ClearPointSelection();
  // Runs after the corners have been extended, and also when no selected point was marked.
  elements.AddOverlap();
}

}  // namespace vc
