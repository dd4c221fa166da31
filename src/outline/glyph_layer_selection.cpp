/*
 * Keeps what is selected in a glyph layer (elements, contours, anchors, points and colour glyphs)
 * and works out the boxes and control point drawn around it. Each index list is saved as a count
 * followed by its items, and copying a list runs through that same record. TGlyphLayerSelection
 * ties the lists together: their change callbacks lead to its Changed, and its selection mode
 * decides which lists are emptied on a switch. Whatever depends on the outline is asked from the
 * owner, so those calls need one. TSelectionBoundingBoxes reads the finished selection on first
 * demand and keeps the result until its calculated flag is dropped.
 */
#include "outline/glyph_layer_selection.h"

#include "fontdata/font_stream_helpers.h"
#include "outline/outline_elements.h"
#include "runtime/streams_stream.h"

namespace vc {

namespace {

// Reads a count and checks that aItemSize bytes per item remain.
uint32_t ReadItemCount(TStream& aStream, int64_t aItemSize) {
  const uint32_t count = ReadCardinal(aStream);
  // The count is widened to 64 bits before multiplying: 0x40000000 items of 4 bytes would wrap to
  // 0 in 32 bits and pass the check. Callers size a vector from the count, so the check has to
  // come before they allocate.
  aStream.CheckRemaining(static_cast<int64_t>(count) * aItemSize);
  return count;
}

}  // namespace

// ---------------------------------------------------------------- element selection

void TElementSelection::AddFirstSelection(int32_t aIndex) {
  // Removing before inserting moves an index that is already selected to the front: with 4, 7, 2
  // selected, adding 2 gives 2, 4, 7.
  Remove({aIndex});
  InsertAt(0, {aIndex});
}

void TElementSelection::SortByIndex() {
  std::stable_sort(fItems.begin(), fItems.end(),
                   [](const auto& a, const auto& b) { return a.ElementIndex < b.ElementIndex; });
}

void TElementSelection::Assign(const TElementSelection& aSource) {
  if (&aSource == this) return;
  // The copy goes through the stream record, so it carries exactly what SaveToStream writes and
  // LoadFromStream reads. A field added to the items has to go into both, or Assign loses it.
  TMemoryStream stream;
  aSource.SaveToStream(stream);
  stream.SetPosition(0);
  LoadFromStream(stream);
}

void TElementSelection::SaveToStream(TStream& aStream) const {
  WriteInteger(aStream, Count());
  for (const auto& item : fItems) WriteInteger(aStream, item.ElementIndex);
}

void TElementSelection::LoadFromStream(TStream& aStream) {
  const uint32_t count = ReadItemCount(aStream, 4);
  // The items are read into a list of their own and handed over in one step, so a read that raises
  // halfway leaves the present selection as it was.
  std::vector<TElementSelectionItem> items(count);
  for (auto& item : items) item.ElementIndex = ReadInteger(aStream);
  Replace(items);
}

void TElementSelection::FromPoints(const TPointSelection& aPointSelection) {
  Clear();
  // One call is made per point, so an element with three selected points is passed three times;
  // this counts on AddSelection coping with an index it already holds.
  for (const TPointSelectionItem& p : aPointSelection.Items()) AddSelection(p.ElementIndex);
}

// ---------------------------------------------------------------- contour selection

void TContourSelection::AddFirstSelection(int32_t aIndex) {
  // Unlike the element list, an index already present keeps its place: with 4, 7, 2 selected,
  // adding 2 changes nothing, while adding 5 gives 5, 4, 7, 2.
  if (!Exists({aIndex})) InsertAt(0, {aIndex});
}

void TContourSelection::SortByIndex() {
  std::stable_sort(fItems.begin(), fItems.end(),
                   [](const auto& a, const auto& b) { return a.ContourIndex < b.ContourIndex; });
}

void TContourSelection::Assign(const TContourSelection& aSource) {
  if (&aSource == this) return;
  TMemoryStream stream;
  aSource.SaveToStream(stream);
  stream.SetPosition(0);
  LoadFromStream(stream);
}

void TContourSelection::SaveToStream(TStream& aStream) const {
  // The mode byte comes before the count and is part of the record, so Assign copies the mode
  // along with the indices.
  WriteUInt8(aStream, static_cast<uint8_t>(fContourSelectionMode));
  WriteInteger(aStream, Count());
  for (const auto& item : fItems) WriteInteger(aStream, item.ContourIndex);
}

void TContourSelection::LoadFromStream(TStream& aStream) {
  const uint8_t mode = ReadUInt8(aStream);
  // The byte is checked against the last mode before the cast, so an undefined value never reaches
  // fContourSelectionMode.
  if (mode > static_cast<uint8_t>(TContourSelectionMode::csmRotateAndSkew))
    throw EReadException("Invalid contour selection mode in stream");
  const uint32_t count = ReadItemCount(aStream, 4);
  std::vector<TContourSelectionItem> items(count);
  for (auto& item : items) item.ContourIndex = ReadInteger(aStream);
  // Mode and items are stored only after every read has succeeded, so a damaged record changes
  // neither. The mode goes first, so that it is already in place when the items are replaced.
  fContourSelectionMode = static_cast<TContourSelectionMode>(mode);
  Replace(items);
}

// ---------------------------------------------------------------- anchor selection

void TAnchorSelection::SortByIndex() {
  // Orders by anchor class, then entries without Mark before those with it, then by component. For
  // example, class 2 without Mark on component 5 comes before class 2 with Mark on component 0.
  std::stable_sort(fItems.begin(), fItems.end(), [](const auto& a, const auto& b) {
    if (a.AnchorClassIndex != b.AnchorClassIndex) return a.AnchorClassIndex < b.AnchorClassIndex;
    if (a.Mark != b.Mark) return !a.Mark;
    return a.ComponentIndex < b.ComponentIndex;
  });
}

// Compares regardless of the order of selection. Both lists are sorted in place for this, so with
// equal counts the argument and this object stay reordered afterwards; with different counts
// neither is touched.
bool TAnchorSelection::EqualAnchorSelection(TAnchorSelection& aAnchorSelection) {
  if (Count() != aAnchorSelection.Count()) return false;
  SortByIndex();
  aAnchorSelection.SortByIndex();
  return fItems == aAnchorSelection.fItems;
}

void TAnchorSelection::Assign(const TAnchorSelection& aSource) {
  if (&aSource == this) return;
  TMemoryStream stream;
  aSource.SaveToStream(stream);
  stream.SetPosition(0);
  LoadFromStream(stream);
}

void TAnchorSelection::SaveToStream(TStream& aStream) const {
  WriteInteger(aStream, Count());
  for (const auto& item : fItems) {
    WriteInteger(aStream, item.AnchorClassIndex);
    WriteBoolean(aStream, item.Mark);
    WriteInteger(aStream, item.ComponentIndex);
  }
}

void TAnchorSelection::LoadFromStream(TStream& aStream) {
  // An item takes 9 bytes: two 4-byte integers and the Boolean byte between them. The figure must
  // follow any change to SaveToStream.
  const uint32_t count = ReadItemCount(aStream, 9);
  std::vector<TAnchorSelectionItem> items(count);
  for (auto& item : items) {
    item.AnchorClassIndex = ReadInteger(aStream);
    item.Mark = ReadBoolean(aStream);
    item.ComponentIndex = ReadInteger(aStream);
  }
  Replace(items);
}

// ---------------------------------------------------------------- layer selection

TGlyphLayerSelection::TGlyphLayerSelection(ISelectionLayer* aOwner) : fOwner(aOwner) {
  // The callbacks capture this object's address, so they hold only as long as it stays where it
  // was built.
  fElementSelection.OnChange = [this] { Changed(); };
  fPointSelection.OnChange = [this] { Changed(); };
  fContourSelection.OnChange = [this] {
    // A changed contour selection also makes the control point stale, so the owner is told to
    // reset it before the change is reported. A selection may be built without an owner, hence the
    // test.
    if (fOwner) fOwner->ResetControlPointContour();
    Changed();
  };
}

TGlyphLayerSelection::~TGlyphLayerSelection() {
  // The callbacks are detached first, so that nothing the lists do while being destroyed can call
  // back into an object that is already being taken down.
  fElementSelection.OnChange = nullptr;
  fPointSelection.OnChange = nullptr;
  fContourSelection.OnChange = nullptr;
}

ISelectionLayer& TGlyphLayerSelection::Owner() const {
  if (!fOwner) throw EInvalidCast("Invalid class typecast");
  return *fOwner;
}

TElementSelectionMode TGlyphLayerSelection::SelectionModeForw() {
  // smUnknown means not yet asked: the owner's mode is fetched on the first read and kept. Setting
  // smUnknown again drops the kept value, and the next read asks anew.
  if (fSelectionMode == TElementSelectionMode::smUnknown) fSelectionMode = Owner().GlyphSelectionMode();
  return fSelectionMode;
}

void TGlyphLayerSelection::SetSelectionModeForw(TElementSelectionMode aMode) {
  // Compares with the stored value without resolving smUnknown, so setting smPoint on an
  // unresolved selection goes through the full switch even if the owner would have answered
  // smPoint.
  if (aMode == fSelectionMode) return;
  fSelectionMode = aMode;
  using M = TElementSelectionMode;
  // Empties the lists that do not belong to the new mode. The element selection survives every
  // switch, the contour selection is kept for smElement, the points for smPoint and the colour
  // glyphs for smColorCOLR. The mode is stored beforehand, so a callback fired by the clearing
  // already sees the new one.
  switch (aMode) {
    case M::smUnknown:
      break;
    case M::smElement:
      fPointSelection.Clear();
      ClearColorGlyphSelection();
      break;
    case M::smPoint:
      fContourSelection.Clear();
      ClearColorGlyphSelection();
      break;
    case M::smColorCOLR:
      fPointSelection.Clear();
      fContourSelection.Clear();
      break;
    case M::smColorSVG:
      fPointSelection.Clear();
      fContourSelection.Clear();
      ClearColorGlyphSelection();
      break;
  }
  Changed();
}

void TGlyphLayerSelection::SetContourSelectionModeForw(TContourSelectionMode aMode) {
  if (aMode == fContourSelection.ContourSelectionMode()) return;
  fContourSelection.SetContourSelectionMode(aMode);
  Changed();
}

void TGlyphLayerSelection::SetPointSelectionMode(TPointSelectionMode aMode) {
  if (aMode == fPointSelection.PointSelectionMode()) return;
  fPointSelection.SetPointSelectionMode(aMode);
  Changed();
}

TUserSelector TGlyphLayerSelection::UserSelector() {
  // Only element and point mode have a selector. In element mode the contour mode picks between
  // resizing and rotating; in point mode the point mode decides, with moving as a third choice.
  switch (SelectionModeForw()) {
    case TElementSelectionMode::smElement:
      return ContourSelectionModeForw() == TContourSelectionMode::csmResize ? TUserSelector::usResize
                                                                            : TUserSelector::usRotateAndSkew;
    case TElementSelectionMode::smPoint:
      switch (PointSelectionMode()) {
        case TPointSelectionMode::psmMove: return TUserSelector::usMove;
        case TPointSelectionMode::psmResize: return TUserSelector::usResize;
        case TPointSelectionMode::psmRotateAndSkew: return TUserSelector::usRotateAndSkew;
      }
      return TUserSelector::usNone;
    default:
      return TUserSelector::usNone;
  }
}

void TGlyphLayerSelection::SelectAllColorGlyphs() {
  const int32_t n = Owner().ColorLayerCount();
  for (int32_t i = 0; i < n; ++i) AddColorGlyphSelection(i);
}

void TGlyphLayerSelection::InvertAllColorGlyphs() {
  const int32_t n = Owner().ColorLayerCount();
  for (int32_t i = 0; i < n; ++i) ColorGlyphSelection().ToggleSelection(i);
}

void TGlyphLayerSelection::SelectAllElements() {
  fElementSelection.Clear();
  const int32_t n = Owner().SelectionElements().Count();
  for (int32_t i = 0; i < n; ++i) fElementSelection.AddSelection(i);
}

void TGlyphLayerSelection::InvertAllElements() {
  const int32_t n = Owner().SelectionElements().Count();
  for (int32_t i = 0; i < n; ++i) fElementSelection.ToggleSelection(i);
}

void TGlyphLayerSelection::SelectFirstElement() {
  fElementSelection.Clear();
  if (Owner().SelectionElements().Count() > 0) fElementSelection.AddSelection(0);
}

void TGlyphLayerSelection::SelectFirstContour() {
  // The first path need not be element 0: for a component followed by two paths, index 1 gets
  // selected. Without any path the selection ends up empty.
  fElementSelection.Clear();
  const TOutlineElements& elements = Owner().SelectionElements();
  for (int32_t i = 0; i < elements.Count(); ++i)
    if (elements[i]->AsPath()) {
      fElementSelection.AddSelection(i);
      return;
    }
}

void TGlyphLayerSelection::SelectFirstComponent() {
  fElementSelection.Clear();
  const TOutlineElements& elements = Owner().SelectionElements();
  for (int32_t i = 0; i < elements.Count(); ++i)
    if (elements[i]->AsComponent()) {
      fElementSelection.AddSelection(i);
      return;
    }
}

void TGlyphLayerSelection::SelectAllContours() {
  fElementSelection.Clear();
  const TOutlineElements& elements = Owner().SelectionElements();
  for (int32_t i = 0; i < elements.Count(); ++i)
    if (elements[i]->AsPath()) fElementSelection.AddSelection(i);
}

// True when the selected elements are exactly the paths: a path left out or a component selected
// as well gives false, while an outline without paths and without a selection gives true. The
// elements' selection marks serve as scratch space, so their earlier state is lost.
bool TGlyphLayerSelection::AllContoursSelected() {
  TOutlineElements& elements = Owner().SelectionElements();
  elements.ClearMarks();
  for (const TElementSelectionItem& item : fElementSelection.Items()) elements[item.ElementIndex]->MarkSelected();
  for (const auto& e : elements)
    if (e->Selected() != (e->AsPath() != nullptr)) return false;
  return true;
}

void TGlyphLayerSelection::SelectAllPoints() {
  const TOutlineElements& elements = Owner().SelectionElements();
  // The points are added to those already selected; nothing is cleared first. Elements that are
  // not paths have no points to offer and are passed over.
  for (int32_t i = 0; i < elements.Count(); ++i)
    if (const TOutlinePath* p = elements[i]->AsPath())
      for (int32_t k = 0; k < p->Contour().Count(); ++k) fPointSelection.AddSelection(i, k);
}

void TGlyphLayerSelection::InvertAllPoints() {
  const TOutlineElements& elements = Owner().SelectionElements();
  for (int32_t i = 0; i < elements.Count(); ++i)
    if (const TOutlinePath* p = elements[i]->AsPath())
      for (int32_t k = 0; k < p->Contour().Count(); ++k) fPointSelection.ToggleSelection(i, k);
}

void TGlyphLayerSelection::SelectFirstPoint() {
  fPointSelection.Clear();
  const TOutlineElements& elements = Owner().SelectionElements();
  for (int32_t i = 0; i < elements.Count(); ++i)
    if (const TOutlinePath* p = elements[i]->AsPath()) {
      // The search ends at the first path even when it has no points, and the selection then stays
      // empty.
      if (p->Contour().Count() > 0) fPointSelection.AddSelection(i, 0);
      return;
    }
}

void TGlyphLayerSelection::ClearSelections() {
  ClearColorGlyphSelection();
  fElementSelection.Clear();
  fContourSelection.Clear();
  fPointSelection.Clear();
  Owner().ClearAnchorSelection();
}

void TGlyphLayerSelection::Clear() {
  ClearSelections();
  // Beyond emptying the lists, this returns the contour and point modes to their defaults. The
  // element selection mode stays as it is.
  fContourSelection.SetContourSelectionMode(TContourSelectionMode::csmResize);
  fPointSelection.SetPointSelectionMode(TPointSelectionMode::psmMove);
}

void TGlyphLayerSelection::Assign(TGlyphLayerSelection& aSource) {
  if (&aSource == this) return;
  // Two selections can share one colour glyph selection, so the objects behind both are compared
  // before copying.
  if (&ColorGlyphSelection() != &aSource.ColorGlyphSelection())
    ColorGlyphSelection().Assign(aSource.ColorGlyphSelection());
  fElementSelection.Assign(aSource.fElementSelection);
  fPointSelection.Assign(aSource.fPointSelection);
  // The mode is copied directly, so none of the clearing done by SetSelectionModeForw runs against
  // the lists just assigned. A source still at smUnknown leaves this one unresolved too, to be
  // answered by its own owner.
  fSelectionMode = aSource.fSelectionMode;
}

// ---------------------------------------------------------------- boxes

void TSelectionBoundingBoxes::Calculate() {
  if (!fOwner) throw EInvalidCast("Invalid class typecast");
  fColorGlyphSelectionBoundingBoxUnits = {};
  fSelectionBoundingBoxUnitsElements = {};
  fPointSelectionBoundingBoxUnits = {};
  TGlyphLayerSelection& selection = fOwner->GetSelection();
  TOutlineElements& elements = fOwner->SelectionElements();

  // The first box is taken as it is and only later ones are united with it, so the zeroed start
  // value never enters the result: a single box from 100 to 200 keeps its left edge at 100 instead
  // of reaching back to 0. The same flag is restarted for each of the three boxes.
  bool any = false;
  for (const TElementSelectionItem& item : fOwner->ColorGlyphSelection().Items()) {
    TDoubleRect box;
    if (!fOwner->ColorLayerBoundingBox(item.ElementIndex, box)) continue;
    fColorGlyphSelectionBoundingBoxUnits = any ? UnionRect(fColorGlyphSelectionBoundingBoxUnits, box) : box;
    any = true;
  }
  any = false;
  for (const TElementSelectionItem& item : selection.ElementSelection().Items()) {
    // An index that no longer fits the outline is skipped, so a selection older than the last edit
    // still yields a box from its remaining elements.
    if (!elements.ValidIndex(item.ElementIndex)) continue;
    const TDoubleRect box = elements[item.ElementIndex]->VisualBoundingBox();
    fSelectionBoundingBoxUnitsElements = any ? UnionRect(fSelectionBoundingBoxUnitsElements, box) : box;
    any = true;
  }
  any = false;
  for (const TPointSelectionItem& item : selection.PointSelection().Items()) {
    TTrueTypePoint* node;
    if (!elements.GetNode(item, node)) continue;
    fPointSelectionBoundingBoxUnits = any ? GrowRectToPoint(fPointSelectionBoundingBoxUnits, node->Coordinate)
                                          : PointRect(node->Coordinate);
    any = true;
  }
  // Set last, so a calculation that raises is repeated on the next request. One run fills all
  // three boxes, whichever was asked for.
  fFieldsCalculated = true;
}

const TDoubleRect& TSelectionBoundingBoxes::ColorGlyph() {
  if (!fFieldsCalculated) Calculate();
  return fColorGlyphSelectionBoundingBoxUnits;
}

const TDoubleRect& TSelectionBoundingBoxes::Elements() {
  if (!fFieldsCalculated) Calculate();
  return fSelectionBoundingBoxUnitsElements;
}

const TDoubleRect& TSelectionBoundingBoxes::Point() {
  if (!fFieldsCalculated) Calculate();
  return fPointSelectionBoundingBoxUnits;
}

TCoordinatePoint TSelectionBoundingBoxes::ElementCorner(TCornerKind aCornerKind) {
  return CornerPointOfRect(Elements(), aCornerKind);
}

TCoordinatePoint TSelectionBoundingBoxes::PointCorner(TCornerKind aCornerKind) {
  return CornerPointOfRect(Point(), aCornerKind);
}

TCoordinatePoint TSelectionBoundingBoxes::ControlPoint() {
  // Each pending flag is cleared and the point moved to the centre of its box. When both are
  // pending, the point selection comes second and wins. With neither pending, the stored point is
  // returned, including one placed by SetControlPoint.
  if (fRecalcControlPointContour) {
    fRecalcControlPointContour = false;
    fControlPointUnits = Elements().CenterPoint();
  }
  if (fRecalcControlPointPoint) {
    fRecalcControlPointPoint = false;
    fControlPointUnits = Point().CenterPoint();
  }
  return fControlPointUnits;
}

void TSelectionBoundingBoxes::SetControlPoint(const TCoordinatePoint& aPoint) {
  // An unchanged point is not reported, so OnChange fires only for a real move.
  if (aPoint.X == fControlPointUnits.X && aPoint.Y == fControlPointUnits.Y) return;
  fControlPointUnits = aPoint;
  if (OnChange) OnChange();
}

}  // namespace vc
