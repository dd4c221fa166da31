// Arranging elements and points.

#include "document/font_actions_arrange.h"

#include <algorithm>
#include <numeric>
#include <optional>

#include "document/font_actions_outline_support.h"
#include "fontdata/font_data_types_records.h"
#include "model/fontcontainer.h"
#include "outline/glyph_layers.h"

namespace vc {

namespace {

// Top and Bottom are compared because their order in a box is not relied on; the larger y counts
// as the top edge throughout this file.
double MinY(const TDoubleRect& r) { return std::min(r.Top, r.Bottom); }
double MaxY(const TDoubleRect& r) { return std::max(r.Top, r.Bottom); }

// The centre of aBox along the distribution axis (doubled: left + right).
double AxisCentre(const TDoubleRect& aBox, TDistributeAction aAction) {
  return aAction == TDistributeAction::daHorizontally ? aBox.Left + aBox.Right : MinY(aBox) + MaxY(aBox);
}

// The positions 0 .. n - 1 sorted stably: items with a value by value,
// items without one (missing) last.
std::vector<size_t> StableOrder(const std::vector<std::optional<double>>& aValues) {
  std::vector<size_t> order(aValues.size());
  std::iota(order.begin(), order.end(), 0);
  // A missing value ranks after every present one and two missing ones rank equal, which keeps the
  // ordering consistent as std::stable_sort requires. The values 30, missing, 10 give the order 2,
  // 0, 1.
  std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
    const std::optional<double>& va = aValues[a];
    const std::optional<double>& vb = aValues[b];
    if (!va || !vb) return va.has_value() && !vb.has_value();
    return *va < *vb;
  });
  return order;
}

void MoveIfExists(TOutlineElements& aElements, int32_t aIndex, double aX, double aY) {
  // An index without an element is passed over, so callers can write a record entry for it and
  // keep their stream layout regular.
  if (aElements.ValidIndex(aIndex) && (aX != 0 || aY != 0)) aElements[aIndex]->MoveElement(aX, aY);
}

}  // namespace

// ---- names ----------------------------------------------------------------

std::string TActionOutlineOrderBase::GetName() const { return OrderActionToString(fOrderAction); }
std::string TActionOutlineAlignBase::GetName() const { return AlignActionToString(fAlignAction); }
std::string TActionOutlineDistributeBase::GetName() const { return DistributeActionToString(fDistributeAction); }

// ---- TActionOutlineElementsOrder -----------------------------------------

bool TActionOutlineElementsOrder::IncludeLayer(TGlyphLayerNew& aLayer) {
  // The selection tested is the action's own ElementSelection(), which PerformLayer also uses for
  // every layer, not the selection of aLayer.
  return aLayer.Outline().Elements().Count() > 0 && ElementSelection().Count() > 0;
}

// Sets the selection of the layer and, if it is a master, also that of its glyph's default master,
// so that both show the same elements selected. Other layer kinds and glyph indexes outside the
// font stop at the layer itself.
void TActionOutlineElementsOrder::SetLayerSelection(TGlyphLayerNew& aLayer, const TElementSelection& aSelection) {
  aLayer.GetSelection().ElementSelection().Assign(aSelection);
  if (aLayer.LayerKind() != TGlyphLayerKind::glkMaster) return;
  const int32_t g = aLayer.GlyphIndex();
  if (g < 0 || g >= fFontContainer->Count()) return;
  TGlyphLayerNew* main = fFontContainer->Items(g)->Layers()->DefaultMaster();
  if (main && main != &aLayer) main->GetSelection().ElementSelection().Assign(aSelection);
}

// The record is the element indexes, the selection before and the selection after, in that order;
// UndoLayer reads them so.
void TActionOutlineElementsOrder::PerformLayer(TGlyphLayerNew& aLayer, TStream& aStream) {
  TOutlineElements& elements = aLayer.Outline().Elements();
  TElementSelection& before = ElementSelection();
  // The moves below take the selected elements from front to back, so the selection has to be in
  // index order first.
  before.SortByIndex();
  elements.ForceValidIndexes();
  // Elements are held by pointer because each move changes positions; positionOf finds the current
  // one when it is needed.
  std::vector<TOutlineElement*> selected;
  for (const TElementSelectionItem& item : before.Items())
    if (elements.ValidIndex(item.ElementIndex)) selected.push_back(elements[item.ElementIndex]);
  const int32_t n = elements.Count();
  const auto k = static_cast<int32_t>(selected.size());
  auto positionOf = [&](const TOutlineElement* aElement) {
    for (int32_t i = 0; i < n; ++i)
      if (elements[i] == aElement) return i;
    return -1;
  };
  switch (fOrderAction) {
    case TOrderAction::oaBringToFront:
      // Index 0 is the front. Taking the elements in order and placing them at 0, 1, ... keeps
      // their relative order: with B and D selected, A B C D E becomes B D A C E.
      for (int32_t i = 0; i < k; ++i) elements.MoveEx(positionOf(selected[size_t(i)]), i);
      break;
    case TOrderAction::oaSendToBack:
      for (int32_t i = 0; i < k; ++i) elements.MoveEx(positionOf(selected[size_t(i)]), n - 1 - i);
      break;
    case TOrderAction::oaBringForward: {
      // A selected element blocked by one that could not move stays behind
      // it, so the selected elements keep their order.
      int32_t floor = 0;
      // floor is the first place not held by a selected element already dealt with. With A, B and
      // D selected in A B C D, A and B are blocked at 0 and 1, and D moves from 3 to 2, giving A B
      // D C.
      for (int32_t i = 0; i < k; ++i) {
        const int32_t at = positionOf(selected[size_t(i)]);
        if (at <= floor) {
          floor = at + 1;
          continue;
        }
        elements.MoveEx(at, at - 1);
        // The element now stands at at - 1, so at is the first place behind it.
        floor = at;
      }
      break;
    }
    case TOrderAction::oaSendBackward: {
      // The mirror of the case above, run from the last element so that one moving back makes room
      // for the one before it. With A, C and D selected in A B C D, D and C are blocked and A
      // moves to 1, giving B A C D.
      int32_t ceiling = n - 1;
      for (int32_t i = k - 1; i >= 0; --i) {
        const int32_t at = positionOf(selected[size_t(i)]);
        if (at >= ceiling) {
          ceiling = at - 1;
          continue;
        }
        elements.MoveEx(at, at + 1);
        ceiling = at;
      }
      break;
    }
    case TOrderAction::oaUp:
    // These two actions reorder nothing here, but the record is still written, so undo finds its
    // usual layout.
    case TOrderAction::oaDown: break;
  }
  TElementSelection after;
  for (const TOutlineElement* e : selected) after.AddSelection(positionOf(e));
  elements.SaveIndexesToStream(aStream);
  // before is a reference to the action's selection, so it is saved ahead of SetLayerSelection in
  // case that call changes the same list.
  before.SaveToStream(aStream);
  SetLayerSelection(aLayer, after);
  after.SaveToStream(aStream);
}

// Restores the element order and the first selection, then writes the two selections swapped. The
// output has the layout of the input, so running this method on it reverses the step again.
void TActionOutlineElementsOrder::UndoLayer(TGlyphLayerNew& aLayer, TStream& aIn, TStream& aOut) {
  TOutlineElements& elements = aLayer.Outline().Elements();
  elements.RestoreIndexesFromStream(aIn);
  elements.SaveIndexesToStream(aOut);
  TElementSelection first, second;
  first.LoadFromStream(aIn);
  second.LoadFromStream(aIn);
  SetLayerSelection(aLayer, first);
  second.SaveToStream(aOut);
  first.SaveToStream(aOut);
}

// ---- TActionOutlineElementsAlign -----------------------------------------

bool TActionOutlineElementsAlign::IncludeLayer(TGlyphLayerNew& aLayer) {
  return aLayer.Outline().Elements().Count() > 0;
}

void TActionOutlineElementsAlign::PerformLayer(TGlyphLayerNew& aLayer, TStream& aStream) {
  TOutlineElements& elements = aLayer.Outline().Elements();
  TElementSelection& selection = aLayer.GetSelection().ElementSelection();
  selection.SaveToStream(aStream);
  // The cached boxes are dropped so that S is measured from the current outline. S is a copy, so
  // every element is aligned to the box as it was before the first move.
  aLayer.InvalidateSelectionBoundingBoxes();
  const TDoubleRect S = aLayer.SelectionBoundingBoxes().Elements();
  for (const TElementSelectionItem& item : selection.Items()) {
    // An item without an element keeps a zero move but is still recorded, since UndoLayer reads
    // two doubles for every item of the selection.
    double dx = 0, dy = 0;
    if (elements.ValidIndex(item.ElementIndex)) {
      const TDoubleRect E = elements[item.ElementIndex]->VisualBoundingBox();
      // Each case changes one axis only. For aaAlignCenter, a selection from 100 to 500 and an
      // element from 120 to 200 give dx = 300 - 160 = 140.
      switch (fAlignAction) {
        case TAlignAction::aaAlignLeft: dx = S.Left - E.Left; break;
        case TAlignAction::aaAlignCenter: dx = (S.Left + S.Right) / 2 - (E.Left + E.Right) / 2; break;
        case TAlignAction::aaAlignRight: dx = S.Right - E.Right; break;
        case TAlignAction::aaAlignTop: dy = MaxY(S) - MaxY(E); break;
        case TAlignAction::aaAlignMiddle: dy = (MinY(S) + MaxY(S)) / 2 - (MinY(E) + MaxY(E)) / 2; break;
        case TAlignAction::aaAlignBottom: dy = MinY(S) - MinY(E); break;
      }
    }
    // The record holds the opposite move, so undo only has to apply what it reads.
    WriteDouble(aStream, -dx);
    WriteDouble(aStream, -dy);
    MoveIfExists(elements, item.ElementIndex, dx, dy);
  }
  aLayer.Outline().Changed();
  aLayer.SelectionBoundingBoxes().ResetControlPointContour();
}

void TActionOutlineElementsAlign::UndoLayer(TGlyphLayerNew& aLayer, TStream& aIn, TStream& aOut) {
  TGlyphLayerSelection& layerSelection = aLayer.GetSelection();
  // Selections of other kinds are dropped too, leaving just the recorded elements selected.
  layerSelection.ClearSelections();
  TElementSelection& selection = layerSelection.ElementSelection();
  selection.LoadFromStream(aIn);
  selection.SaveToStream(aOut);
  TOutlineElements& elements = aLayer.Outline().Elements();
  for (const TElementSelectionItem& item : selection.Items()) {
    const double x = ReadDouble(aIn);
    const double y = ReadDouble(aIn);
    // Negating the move again makes the output the record for the reverse step.
    WriteDouble(aOut, -x);
    WriteDouble(aOut, -y);
    MoveIfExists(elements, item.ElementIndex, x, y);
  }
  aLayer.Outline().Changed();
  aLayer.SelectionBoundingBoxes().ResetControlPointContour();
}

// ---- TActionOutlineElementsDistribute ------------------------------------

bool TActionOutlineElementsDistribute::IncludeLayer(TGlyphLayerNew& aLayer) {
  return aLayer.Outline().Elements().Count() > 0;
}

// Spaces the box centres evenly between the outermost two, which stay put; the gaps between
// elements of different widths may still differ.
void TActionOutlineElementsDistribute::PerformLayer(TGlyphLayerNew& aLayer, TStream& aStream) {
  TOutlineElements& elements = aLayer.Outline().Elements();
  TElementSelection& selection = aLayer.GetSelection().ElementSelection();
  selection.SaveToStream(aStream);
  // A copy is needed because the selection is cleared and refilled in axis order below. The
  // original order is already in the stream, and undo brings it back.
  const std::vector<TElementSelectionItem> items = selection.Items();
  std::vector<std::optional<double>> centres;
  for (const TElementSelectionItem& item : items) {
    if (elements.ValidIndex(item.ElementIndex))
      centres.emplace_back(AxisCentre(elements[item.ElementIndex]->VisualBoundingBox(), fDistributeAction) / 2);
    else
      centres.emplace_back();
  }
  const std::vector<size_t> order = StableOrder(centres);
  selection.Clear();
  for (size_t i : order) selection.AddSelection(items[i].ElementIndex);
  const auto n = static_cast<int32_t>(items.size());
  const bool complete = std::all_of(centres.begin(), centres.end(), [](const auto& c) { return c.has_value(); });
  // One item without an element is enough to leave all in place, as its centre is unknown. The
  // zero count keeps the record readable.
  if (n < 2 || !complete) {
    WriteInt32(aStream, 0);
  } else {
    const double c0 = *centres[order.front()];
    // Centres 100, 130 and 400 give a step of 150, so the middle element goes to 250: a move of
    // 120, recorded as -120. With two items the count is 0 and the loop does not run.
    const double step = (*centres[order.back()] - c0) / (n - 1);
    WriteInt32(aStream, n - 2);
    for (int32_t k = 1; k <= n - 2; ++k) {
      const size_t i = order[size_t(k)];
      const double move = c0 + k * step - *centres[i];
      const double dx = fDistributeAction == TDistributeAction::daHorizontally ? move : 0;
      const double dy = fDistributeAction == TDistributeAction::daHorizontally ? 0 : move;
      // The element index is written with each move because the entries follow the axis order and
      // leave out both ends, so they do not match the saved selection item by item.
      WriteInt32(aStream, items[i].ElementIndex);
      WriteDouble(aStream, -dx);
      WriteDouble(aStream, -dy);
      MoveIfExists(elements, items[i].ElementIndex, dx, dy);
    }
  }
  aLayer.Outline().Changed();
  aLayer.SelectionBoundingBoxes().ResetControlPointContour();
}

void TActionOutlineElementsDistribute::UndoLayer(TGlyphLayerNew& aLayer, TStream& aIn, TStream& aOut) {
  TGlyphLayerSelection& layerSelection = aLayer.GetSelection();
  layerSelection.ClearSelections();
  TElementSelection& selection = layerSelection.ElementSelection();
  selection.LoadFromStream(aIn);
  selection.SaveToStream(aOut);
  const int32_t m = ReadInt32(aIn);
  if (m < 0) RaiseUndoHistoryMisfit();
  // An entry takes 20 bytes: an int32 index and two doubles. The product is formed in 64 bits so
  // that a large count cannot wrap, and the check comes before any element moves.
  aIn.CheckRemaining(static_cast<int64_t>(m) * 20);
  WriteInt32(aOut, m);
  TOutlineElements& elements = aLayer.Outline().Elements();
  for (int32_t k = 0; k < m; ++k) {
    const int32_t index = ReadInt32(aIn);
    const double x = ReadDouble(aIn);
    const double y = ReadDouble(aIn);
    WriteInt32(aOut, index);
    WriteDouble(aOut, -x);
    WriteDouble(aOut, -y);
    MoveIfExists(elements, index, x, y);
  }
  aLayer.Outline().Changed();
  aLayer.SelectionBoundingBoxes().ResetControlPointContour();
}

// ---- TActionOutlinePointsAlign -------------------------------------------

namespace {

void PointChanged(TOutlineElements& aElements, int32_t aElementIndex) {
  // Elements that are not paths give null and need no notice. The index is used unchecked, so
  // callers come here only after GetNode has found the point.
  if (TOutlinePath* path = aElements[aElementIndex]->AsPath()) path->Changed();
}

}  // namespace

bool TActionOutlinePointsAlign::IncludeLayer(TGlyphLayerNew& aLayer) { return aLayer.Outline().HasContours(); }

void TActionOutlinePointsAlign::PerformLayer(TGlyphLayerNew& aLayer, TStream& aStream) {
  TOutlineElements& elements = aLayer.Outline().Elements();
  const TPointSelection& selection = aLayer.GetSelection().PointSelection();
  selection.SaveToStream(aStream);
  aLayer.InvalidateSelectionBoundingBoxes();
  // Copied before any point moves, so all points are aligned to the same starting box.
  const TDoubleRect P = aLayer.SelectionBoundingBoxes().Point();
  for (const TPointSelectionItem& item : selection.Items()) {
    TTrueTypePoint* node;
    // A point that is not found writes nothing. UndoLayer skips by the same test, which keeps the
    // coordinates paired with their points.
    if (!elements.GetNode(item, node)) continue;
    // Old positions are stored instead of moves, so undo puts back the exact values without
    // rounding. Both coordinates are kept although only one changes.
    WriteDouble(aStream, node->Coordinate.X);
    WriteDouble(aStream, node->Coordinate.Y);
    switch (fAlignAction) {
      case TAlignAction::aaAlignLeft: node->Coordinate.X = P.Left; break;
      case TAlignAction::aaAlignCenter: node->Coordinate.X = (P.Left + P.Right) / 2; break;
      case TAlignAction::aaAlignRight: node->Coordinate.X = P.Right; break;
      case TAlignAction::aaAlignTop: node->Coordinate.Y = MaxY(P); break;
      case TAlignAction::aaAlignMiddle: node->Coordinate.Y = (MinY(P) + MaxY(P)) / 2; break;
      case TAlignAction::aaAlignBottom: node->Coordinate.Y = MinY(P); break;
    }
    PointChanged(elements, item.ElementIndex);
  }
  aLayer.Outline().Changed();
}

void TActionOutlinePointsAlign::UndoLayer(TGlyphLayerNew& aLayer, TStream& aIn, TStream& aOut) {
  TGlyphLayerSelection& layerSelection = aLayer.GetSelection();
  layerSelection.ClearSelections();
  TPointSelection& selection = layerSelection.PointSelection();
  selection.LoadFromStream(aIn);
  selection.SaveToStream(aOut);
  TOutlineElements& elements = aLayer.Outline().Elements();
  for (const TPointSelectionItem& item : selection.Items()) {
    TTrueTypePoint* node;
    if (!elements.GetNode(item, node)) continue;
    const double x = ReadDouble(aIn);
    const double y = ReadDouble(aIn);
    // The current position is written before it is replaced, so the output swaps old and new and
    // can be used to reverse this step.
    WriteDouble(aOut, node->Coordinate.X);
    WriteDouble(aOut, node->Coordinate.Y);
    node->Coordinate = {x, y};
    PointChanged(elements, item.ElementIndex);
  }
  aLayer.Outline().Changed();
}

// ---- TActionOutlinePointsDistribute --------------------------------------

bool TActionOutlinePointsDistribute::IncludeLayer(TGlyphLayerNew& aLayer) {
  return aLayer.Outline().HasContours();
}

void TActionOutlinePointsDistribute::PerformLayer(TGlyphLayerNew& aLayer, TStream& aStream) {
  TOutlineElements& elements = aLayer.Outline().Elements();
  TPointSelection& selection = aLayer.GetSelection().PointSelection();
  selection.SaveToStream(aStream);
  const bool horizontal = fDistributeAction == TDistributeAction::daHorizontally;
  const std::vector<TPointSelectionItem> items = selection.Items();
  std::vector<std::optional<double>> values;
  std::vector<TTrueTypePoint*> nodes;
  for (const TPointSelectionItem& item : items) {
    TTrueTypePoint* node = nullptr;
    if (elements.GetNode(item, node))
      values.emplace_back(horizontal ? node->Coordinate.X : node->Coordinate.Y);
    else
      values.emplace_back();
    // Pushed even when null, so that nodes, values and items share one index.
    nodes.push_back(node);
  }
  const std::vector<size_t> order = StableOrder(values);
  selection.Clear();
  // The selection is left in axis order even when nothing is moved below; the saved one still has
  // the original order.
  for (size_t i : order) selection.AddSelection(items[i].ElementIndex, items[i].PointIndex);
  const auto n = static_cast<int32_t>(items.size());
  // Missing items sort last: a missing last item means one is missing.
  if (n < 2 || !values[order.front()] || !values[order.back()]) {
    WriteInt32(aStream, 0);
    aLayer.Outline().Changed();
    return;
  }
  const double p0 = *values[order.front()];
  // Points at 0, 10 and 90 give a step of 45, so the middle one moves to 45. Only the inner n - 2
  // points are written and changed.
  const double step = (*values[order.back()] - p0) / (n - 1);
  WriteInt32(aStream, n - 2);
  for (int32_t k = 1; k <= n - 2; ++k) {
    const size_t i = order[size_t(k)];
    WriteInt32(aStream, items[i].ElementIndex);
    WriteInt32(aStream, items[i].PointIndex);
    // The pointer collected earlier can be used because the loop changes coordinates and adds or
    // removes no points. The old position must be written before the assignment below.
    TTrueTypePoint* node = nodes[i];
    WriteDouble(aStream, node->Coordinate.X);
    WriteDouble(aStream, node->Coordinate.Y);
    (horizontal ? node->Coordinate.X : node->Coordinate.Y) = p0 + k * step;
    PointChanged(elements, items[i].ElementIndex);
  }
  aLayer.Outline().Changed();
}

void TActionOutlinePointsDistribute::UndoLayer(TGlyphLayerNew& aLayer, TStream& aIn, TStream& aOut) {
  TGlyphLayerSelection& layerSelection = aLayer.GetSelection();
  layerSelection.ClearSelections();
  TPointSelection& selection = layerSelection.PointSelection();
  selection.LoadFromStream(aIn);
  selection.SaveToStream(aOut);
  const int32_t m = ReadInt32(aIn);
  if (m < 0) RaiseUndoHistoryMisfit();
  // Eight bytes are the two int32 indexes of an entry. Coordinates come on top of that, so this is
  // a lower bound that rejects an impossible count before any point changes.
  aIn.CheckRemaining(static_cast<int64_t>(m) * 8);
  WriteInt32(aOut, m);
  TOutlineElements& elements = aLayer.Outline().Elements();
  for (int32_t k = 0; k < m; ++k) {
    const int32_t element = ReadInt32(aIn);
    const int32_t point = ReadInt32(aIn);
    WriteInt32(aOut, element);
    WriteInt32(aOut, point);
    TTrueTypePoint* node;
    if (!elements.GetNode(element, point, node)) continue;
    const double x = ReadDouble(aIn);
    const double y = ReadDouble(aIn);
    // As in the align action, the present position goes out before the recorded one is put in,
    // which gives the record for the opposite step.
    WriteDouble(aOut, node->Coordinate.X);
    WriteDouble(aOut, node->Coordinate.Y);
    node->Coordinate = {x, y};
    PointChanged(elements, element);
  }
  aLayer.Outline().Changed();
}

}  // namespace vc
