// Contour edits, segment edits, the knife and the boolean operations.

#include "document/font_actions_contours.h"

#include <set>

#include "document/font_actions_outline_support.h"
#include "geometry/contour_msi_manager.h"
#include "outline/outline_element.h"
#include "runtime/kbl_dialogs.h"
#include "runtime/kbl_language_manager.h"

namespace vc {

// Carries out contour edits on one glyph layer at a time and writes to a stream what is needed to
// reverse them. The lighter edits record selections and touched elements, and toggling or
// reversing contours is undone by running it again. Splitting, moving, cutting and the boolean
// operations record the whole outline first and swap it back through SwapLayerOutline. An undo
// reads aIn in the order the perform wrote it and writes the same layout to aOut, so that its
// output can be replayed in turn. The read and write orders must therefore change together.
const char* const kKnifeOverlappingContoursMessage =
    "This operation is not allowed on intersecting contours. Please change the contours so they no longer "
    "overlap, and try again. [Error E8138]";

namespace {

// Passed to SetAllBezierCurves when the knife has to work on quadratic copies; a set of purely
// cubic contours is never converted.
constexpr double kKnifeConversionTolerance = 0.5;

const TSnippetRec kKnifeOverlapping{"Actions.KnifeOverlappingContours", kKnifeOverlappingContoursMessage};

// A point selection of the items of aItems.
void AssignItems(TPointSelection& aSelection, const std::vector<TPointSelectionItem>& aItems) {
  // The old items go first, so aItems must not be the selection's own item list. Rotate passes
  // separate copies for this reason.
  aSelection.Clear();
  for (const TPointSelectionItem& item : aItems) aSelection.AddSelection(item.ElementIndex, item.PointIndex);
}

}  // namespace

// ---- TActionOutlineChangeFirstPoint --------------------------------------

bool TActionOutlineChangeFirstPoint::IncludeLayer(TGlyphLayerNew& aLayer) { return aLayer.Outline().HasContours(); }

void TActionOutlineChangeFirstPoint::PerformLayer(TGlyphLayerNew& aLayer, TStream& aStream) {
  TPointSelection& selection = aLayer.GetSelection().PointSelection();
  // Sorting comes before the restriction, so that the point kept for an element is its lowest one.
  selection.SortByIndex();
  selection.RestrictOnePerElement();
  Rotate(aLayer, aStream, true);
}

void TActionOutlineChangeFirstPoint::UndoLayer(TGlyphLayerNew& aLayer, TStream& aIn, TStream& aOut) {
  // The stream holds the inverse indices written by the previous rotation, so undo and redo both
  // load them and rotate again. They differ only in which point ends up selected.
  aLayer.GetSelection().PointSelection().LoadFromStream(aIn);
  Rotate(aLayer, aOut, false);
}

void TActionOutlineChangeFirstPoint::RedoLayer(TGlyphLayerNew& aLayer, TStream& aIn, TStream& aOut) {
  aLayer.GetSelection().PointSelection().LoadFromStream(aIn);
  Rotate(aLayer, aOut, true);
}

// Makes each listed point the first of its contour and writes the list that reverses this. With 5
// points and index 2 chosen, the order becomes 2, 3, 4, 0, 1 and 5 - 2 = 3 is recorded, where the
// old first point now lies. Rotating by 3 restores the order and records 5 - 3 = 2, ready for a
// redo.
void TActionOutlineChangeFirstPoint::Rotate(TGlyphLayerNew& aLayer, TStream& aOut, bool aSelectFirst) {
  TPointSelection& selection = aLayer.GetSelection().PointSelection();
  TOutlineElements& elements = aLayer.Outline().Elements();
  // Two copies are needed because they diverge: one becomes the record with inverse indices, the
  // other the selection the user sees.
  std::vector<TPointSelectionItem> written = selection.Items();
  std::vector<TPointSelectionItem> kept = selection.Items();
  std::set<int32_t> rotated;
  for (size_t k = 0; k < written.size(); ++k) {
    TPointSelectionItem& item = written[k];
    TOutlinePath* path;
    // An element is rotated once at most. A second item for it would refer to positions that the
    // first rotation has already shifted. Skipped items are written back unchanged.
    if (!elements.ElementAsPath(item.ElementIndex, path) || rotated.count(item.ElementIndex)) continue;
    TContour& contour = path->Contour();
    // A recorded rotation by the point count (a point that was first
    // already) changes nothing.
    const int32_t n = contour.Count();
    // An index equal to n is let through because choosing point 0 records n - 0 = n. Anything
    // above it, or an empty contour, is skipped.
    if (item.PointIndex < 0 || item.PointIndex > n || n == 0) continue;
    contour.SetFirstPoint(item.PointIndex);
    path->Changed();
    rotated.insert(item.ElementIndex);
    item.PointIndex = n - item.PointIndex;
    // The modulo turns a recorded n into the valid index 0. For other values the inverse index is
    // also where the formerly first point now lies, which on undo is the point the user had
    // selected.
    kept[k].PointIndex = aSelectFirst ? 0 : item.PointIndex % n;
  }
  TPointSelection record;
  // The record takes over the selection mode as well as the items, so that loading it later does
  // not depend on the mode of a fresh selection.
  record.SetPointSelectionMode(selection.PointSelectionMode());
  AssignItems(record, written);
  record.SaveToStream(aOut);
  AssignItems(selection, kept);
  aLayer.Outline().Changed();
}

// ---- TActionOutlineToggleOpenContours ------------------------------------

namespace {

// Works from the layer's element selection, which the callers must have set and recorded
// beforehand. Indices outside the outline are passed over.
void ToggleSelected(TGlyphLayerNew& aLayer) {
  TOutlineElements& elements = aLayer.Outline().Elements();
  for (const TElementSelectionItem& item : aLayer.GetSelection().ElementSelection().Items())
    if (elements.ValidIndex(item.ElementIndex)) elements[item.ElementIndex]->ToggleOpenContour();
  aLayer.Outline().Changed();
}

}  // namespace

bool TActionOutlineToggleOpenContours::IncludeLayer(TGlyphLayerNew& aLayer) {
  return aLayer.Outline().HasContours();
}

void TActionOutlineToggleOpenContours::PerformLayer(TGlyphLayerNew& aLayer, TStream& aStream) {
  TGlyphLayerSelection& selection = aLayer.GetSelection();
  if (aLayer.SelectionMode() == TElementSelectionMode::smPoint) {
    // In point mode the element selection is derived from the points, because ToggleSelected looks
    // only at elements.
    if (selection.PointSelection().Count() > 0)
      selection.ElementSelection().FromPoints(selection.PointSelection());
    else
      selection.SelectAllContours();
  } else if (selection.ElementSelection().Count() == 0) {
    selection.SelectAllContours();
  }
  // Saved after the defaults are filled in, so the undo toggles exactly the elements toggled here,
  // even if the user had selected nothing.
  selection.ElementSelection().SaveToStream(aStream);
  ToggleSelected(aLayer);
}

void TActionOutlineToggleOpenContours::UndoLayer(TGlyphLayerNew& aLayer, TStream& aIn, TStream& aOut) {
  TElementSelection& selection = aLayer.GetSelection().ElementSelection();
  // Toggling is its own inverse, so the loaded selection is copied to aOut unchanged and the same
  // toggle runs again, for undo and redo alike.
  selection.LoadFromStream(aIn);
  selection.SaveToStream(aOut);
  ToggleSelected(aLayer);
}

// ---- TActionOutlineContoursDirection -------------------------------------

bool TActionOutlineContoursDirection::IncludeLayer(TGlyphLayerNew& aLayer) {
  return aLayer.Outline().Elements().Count() > 0;
}

void TActionOutlineContoursDirection::PerformLayer(TGlyphLayerNew& aLayer, TStream& aStream) {
  // This is the action's own element selection, not the layer's. UndoLayer loads the recorded one
  // into the same place before it calls this method.
  ElementSelection().SaveToStream(aStream);
  TOutlineElements& elements = aLayer.Outline().Elements();
  for (const TElementSelectionItem& item : ElementSelection().Items())
    if (elements.ValidIndex(item.ElementIndex)) elements[item.ElementIndex]->ChangeContourDirection();
  aLayer.Outline().Changed();
}

void TActionOutlineContoursDirection::UndoLayer(TGlyphLayerNew& aLayer, TStream& aIn, TStream& aOut) {
  ElementSelection().LoadFromStream(aIn);
  // Reversing twice restores the direction, and PerformLayer writes the selection that was just
  // loaded to aOut, which completes the opposite step.
  PerformLayer(aLayer, aOut);
}

// ---- TActionOutlineAddPointsGeneric --------------------------------------

bool TActionOutlineAddPointsGeneric::IncludeLayer(TGlyphLayerNew& aLayer) { return aLayer.Outline().HasContours(); }

// Writes the touched elements' indices, their contents, the points before and the points after, in
// that order. The first three must be written before the edit, the last one after it.
void TActionOutlineAddPointsGeneric::DoPerformLayer(TGlyphLayerNew& aLayer, TStream& aStream) {
  TOutlineElements& elements = aLayer.Outline().Elements();
  TPointSelection& points = PointSelection();
  // AddMidPoints walks the points backwards and relies on this ascending order.
  points.SortByIndex();
  TElementSelection& changed = ElementSelection();
  changed.Clear();
  // Only elements that hold a selected point are recorded, so the edits below must not touch
  // others.
  for (const TPointSelectionItem& item : points.Items())
    if (elements.ValidIndex(item.ElementIndex)) changed.AddSelection(item.ElementIndex);
  changed.SaveToStream(aStream);
  for (const TElementSelectionItem& item : changed.Items()) elements[item.ElementIndex]->SaveToStream(aStream);
  points.SaveToStream(aStream);
  if (ActionType() == TActionType::atOutlineExtendCorner)
    ExtendCorners(aLayer);
  else
    AddMidPoints(aLayer, changed);
  // The edit leaves its new selection in the layer: the added points, or nothing after extending
  // corners.
  aLayer.GetSelection().PointSelection().SaveToStream(aStream);
  aLayer.Outline().Changed();
}

void TActionOutlineAddPointsGeneric::AddMidPoints(TGlyphLayerNew& aLayer, const TElementSelection& aChanged) {
  TOutlineElements& elements = aLayer.Outline().Elements();
  TPointSelection added;
  const std::vector<TPointSelectionItem>& items = PointSelection().Items();
  // Going from the highest index down keeps the remaining selected indices valid, since an
  // insertion shifts only the points behind it.
  for (auto it = items.rbegin(); it != items.rend(); ++it) {
    TTrueTypePoint* node;
    if (!elements.GetNode(*it, node)) continue;
    TOutlinePath* path = elements[it->ElementIndex]->AsPath();
    if (!path) continue;
    TContour& contour = path->Contour();
    // PointNear is asked for the neighbour one step on, and the middle is computed before the
    // insertion below, which may move the stored points.
    const TTrueTypePoint& next = *contour.PointNear(it->PointIndex, 1);
    const TCoordinatePoint middle{(node->Coordinate.X + next.Coordinate.X) / 2,
                                  (node->Coordinate.Y + next.Coordinate.Y) / 2};
    // The points collected so far are told of the insertion before the new index joins them, so
    // that the shift does not apply to the new point itself.
    added.PointInserted(it->ElementIndex, it->PointIndex + 1);
    added.AddSelection(it->ElementIndex, it->PointIndex + 1);
    contour.InsertNewCoordinatePoint(it->PointIndex + 1, middle, true);
    path->Changed();
  }
  // Only the recorded contours change: a lone cubic control point elsewhere
  // is left as it is.
  for (const TElementSelectionItem& item : aChanged.Items()) {
    TOutlinePath* path;
    if (!elements.ElementAsPath(item.ElementIndex, path)) continue;
    TContour& contour = path->Contour();
    // Cubic segments need their control points in pairs, and a midpoint set between two of them
    // separates the pair. From on-curve A, controls C1 and C2 and on-curve B, selecting C1 gives
    // A, C1, M, C2, B. The loop then doubles both controls: A, C1, C1, M, C2, C2, B.
    if (contour.BezierCurve() != TBezierCurve::bcCubicCFF || contour.Count() < 3) continue;
    // Also runs downwards, so that a twin inserted at i + 1 leaves the indices still to be visited
    // alone.
    for (int32_t i = contour.Count() - 1; i >= 0; --i) {
      const TTrueTypePoint& point = *contour[i];
      if (point.OnCurve || !contour.PointNear(i, -1)->OnCurve || !contour.PointNear(i, 1)->OnCurve) continue;
      // Copied by value because the insertion may move the point that the reference names.
      const TCoordinatePoint at = point.Coordinate;
      contour.InsertNewCoordinatePoint(i + 1, at, false);
      added.PointInserted(item.ElementIndex, i + 1);
      added.AddSelection(item.ElementIndex, i + 1);
    }
    path->Changed();
  }
  aLayer.Outline().Changed();
  aLayer.GetSelection().PointSelection().Assign(added);
}

void TActionOutlineAddPointsGeneric::ExtendCorners(TGlyphLayerNew& aLayer) {
  TOutlineElements& elements = aLayer.Outline().Elements();
  // Flags left from earlier work are reset first, so that only the corners marked in this loop are
  // extended. Off-curve points are never marked.
  elements.InitContourFlags();
  for (const TPointSelectionItem& item : PointSelection().Items()) {
    TTrueTypePoint* node;
    if (elements.GetNode(item, node) && node->OnCurve) node->Flags = {TTrueTypePointFlag::ttpfExtendCorners};
  }
  elements.ExtendCorners();
  aLayer.GetSelection().ClearPointSelection();
}

void TActionOutlineAddPointsGeneric::DoUndoLayer(TGlyphLayerNew& aLayer, TStream& aIn, TStream& aOut) {
  TGlyphLayerSelection& selection = aLayer.GetSelection();
  selection.ClearSelections();
  TElementSelection& changed = selection.ElementSelection();
  changed.LoadFromStream(aIn);
  TOutlineElements& elements = aLayer.Outline().Elements();
  // The recorded indices are checked before the loop uses them to index the elements directly.
  CheckRecordedElements(elements, changed);
  changed.SaveToStream(aOut);
  for (const TElementSelectionItem& item : changed.Items()) {
    TOutlineElement& element = *elements[item.ElementIndex];
    // The current state has to be written before the load overwrites it.
    element.SaveToStream(aOut);
    element.LoadFromStream(aIn, kActionElementRecordVersion);
    element.Changed();
  }
  // The first recorded point selection belongs to the state being restored and goes to the layer.
  // The second belongs to the state being left, so aOut receives it first and the restored one
  // after it. The next replay thus finds them in the right roles.
  selection.PointSelection().LoadFromStream(aIn);
  TPointSelection other;
  other.LoadFromStream(aIn);
  other.SaveToStream(aOut);
  selection.PointSelection().SaveToStream(aOut);
  aLayer.Outline().Changed();
}

// ---- TActionOutlineContourSplitSegment -----------------------------------

bool TActionOutlineContourSplitSegment::IncludeLayer(TGlyphLayerNew& aLayer) {
  return aLayer.Outline().HasContours();
}

void TActionOutlineContourSplitSegment::DoPerformLayer(TGlyphLayerNew& aLayer, TStream& aStream) {
  aLayer.SaveOutlineToStream(aStream);
  // One selection object is recorded on both sides of the split, because the split receives it and
  // may change it.
  TPointSelection& points = aLayer.GetSelection().PointSelection();
  points.SaveToStream(aStream);
  aLayer.Outline().Elements().SplitContourSegmentAtPos(fPos, fMargin, points);
  points.SaveToStream(aStream);
  aLayer.Outline().Changed();
}

void TActionOutlineContourSplitSegment::DoUndoLayer(TGlyphLayerNew& aLayer, TStream& aIn, TStream& aOut) {
  // The outline comes first in the record, so it must be swapped before the two point selections
  // are read. Those are written back in reverse roles.
  SwapLayerOutline(aLayer, aIn, aOut);
  TPointSelection& points = aLayer.GetSelection().PointSelection();
  points.LoadFromStream(aIn);
  TPointSelection other;
  other.LoadFromStream(aIn);
  other.SaveToStream(aOut);
  points.SaveToStream(aOut);
}

// ---- TActionOutlineContourMoveSegment ------------------------------------

bool TActionOutlineContourMoveSegment::IncludeLayer(TGlyphLayerNew& aLayer) {
  return aLayer.Outline().HasContours();
}

void TActionOutlineContourMoveSegment::DoPerformLayer(TGlyphLayerNew& aLayer, TStream& aStream) {
  aLayer.SaveOutlineToStream(aStream);
  aLayer.Outline().Elements().PerformSegmentMove(fPosStart, fPosEnd, fMargin);
  aLayer.Outline().Changed();
}

void TActionOutlineContourMoveSegment::DoUndoLayer(TGlyphLayerNew& aLayer, TStream& aIn, TStream& aOut) {
  SwapLayerOutline(aLayer, aIn, aOut);
}

// ---- TActionOutlineContourKnifeOperation ---------------------------------

bool TActionOutlineContourKnifeOperation::IncludeLayer(TGlyphLayerNew& aLayer) {
  return aLayer.Outline().HasContours();
}

void TActionOutlineContourKnifeOperation::DoPerformLayer(TGlyphLayerNew& aLayer, TStream& aStream) {
  aLayer.SaveOutlineToStream(aStream);
  // The cut may replace the elements, and selected indices would then name the wrong ones. The
  // step does not record the selection.
  aLayer.GetSelection().ClearSelections();
  TOutlineElements& elements = aLayer.Outline().Elements();
  const TLineDouble line{fPosStart, fPosEnd};
  TOutlineContours copies;
  // The cut works on duplicates, so the outline keeps its contours, and their curve type, unless
  // pieces come back.
  for (const TContour* contour : elements.OutlineContours()) copies.AddDuplicateFrom(*contour);
  const bool cubic = copies.AllBezierCurves(TBezierCurve::bcCubicCFF);
  if (!cubic) copies.SetAllBezierCurves(TBezierCurve::bcQuadraticTTF, kKnifeConversionTolerance);
  TContourMSIManager manager(cubic ? TBezierCurve::bcCubicCFF : TBezierCurve::bcQuadraticTTF, 0);
  switch (manager.CutThroughContours(copies, line)) {
    case TCutThroughResult::ccrCutPerformed:
      // Clearing removes components too, not just paths; the recorded outline is what brings them
      // back on undo.
      elements.Clear();
      elements.AddContours(manager.OutlineContours());
      break;
    case TCutThroughResult::ccrOverlappingContours: ShowErrorMessage(TranslateSnippet(kKnifeOverlapping)); break;
    case TCutThroughResult::ccrNoIntersection:
    case TCutThroughResult::ccrInternalFailure: {
      TOutlineContours result;
      int32_t cuts = 0;
      for (const TContour* contour : elements.OutlineContours()) {
        TContour copy(contour->BezierCurve());
        copy.Assign(*contour);
        // Each contour is tried in its own curve type, so this second attempt needs no conversion.
        TContourMSIManager single(contour->BezierCurve(), 0);
        // Only a result of more than one piece counts as a cut; otherwise the original contour is
        // carried over. If the second of three contours splits in two, the result holds 1 + 2 + 1
        // = 4 contours.
        if (single.CutThroughContour(copy, line) && single.OutlineContours().Count() > 1) {
          result.AddContours(single.OutlineContours());
          ++cuts;
        } else {
          result.AddDuplicateFrom(*contour);
        }
      }
      // Without a single cut the outline is left as it was, components included.
      if (cuts > 0) {
        elements.Clear();
        elements.AddContours(result);
      }
      break;
    }
  }
  aLayer.Outline().Changed();
}

void TActionOutlineContourKnifeOperation::DoUndoLayer(TGlyphLayerNew& aLayer, TStream& aIn, TStream& aOut) {
  SwapLayerOutline(aLayer, aIn, aOut);
}

// ---- TActionOutlineContoursOperation -------------------------------------

bool TActionOutlineContoursOperation::IncludeLayer(TGlyphLayerNew& aLayer) { return !aLayer.Outline().IsEmpty(); }

void TActionOutlineContoursOperation::DoPerformLayer(TGlyphLayerNew& aLayer, TStream& aStream) {
  // Refused before anything changes.
  if (!HasMergeSelectedElementsHook())
    throw EBooleanOperationsNotAvailable("Boolean operations on outlines are not available yet");
  aLayer.SaveOutlineToStream(aStream);
  // A separate copy of the starting state, compared byte for byte with the outcome to tell whether
  // the operation had an effect.
  TMemoryStream before;
  aLayer.SaveOutlineToStream(before);
  TGlyphLayerSelection& selection = aLayer.GetSelection();
  // An operation that changes nothing leaves the user's selection too.
  TElementSelection chosen;
  chosen.Assign(selection.ElementSelection());
  if (selection.ElementSelection().Count() == 0) {
    if (fOperation == TMSIOperation::opUnion)
      selection.SelectAllElements();
    else
      selection.SelectFirstContour();
  }
  TOutlineBase& outline = aLayer.Outline();
  TElementSelection merged;
  outline.Decompose(selection.ElementSelection(), merged);
  // The union keeps the unselected elements in front of its result; the
  // other operations replace every element.
  int32_t kept = 0;
  // Counts the elements that take no part in the union. With five elements and 1 and 3 merged,
  // three are kept, so the result starts at index 3. For other operations the count stays 0 and
  // the whole outline becomes selected.
  if (fOperation == TMSIOperation::opUnion)
    for (int32_t i = 0; i < outline.Elements().Count(); ++i)
      if (!merged.SelectionExists(i)) ++kept;
  aLayer.ContoursOperation(merged, fOperation, 0);
  TMemoryStream after;
  aLayer.SaveOutlineToStream(after);
  TElementSelection& result = selection.ElementSelection();
  if (after.Bytes() != before.Bytes()) {
    // Set but never cleared here, so one changed layer is enough, whatever the layers after it do.
    fChanged = true;
    result.Clear();
    for (int32_t i = kept; i < outline.Elements().Count(); ++i) result.AddSelection(i);
  } else {
    result.Assign(chosen);
  }
  outline.Changed();
}

void TActionOutlineContoursOperation::DoUndoLayer(TGlyphLayerNew& aLayer, TStream& aIn, TStream& aOut) {
  SwapLayerOutline(aLayer, aIn, aOut);
}

}  // namespace vc
