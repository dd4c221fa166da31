// Converting curves, transforming and deleting elements and points.

#include "document/font_actions_outline_edit.h"

#include "document/font_actions_outline_support.h"
#include "layout/otlf_anchors.h"
#include "layout/otlf_glyphanchors.h"
#include "model/fontcontainer.h"
#include "outline/glyph_layers.h"

namespace vc {

namespace {

// Applies four kinds of outline edit to a layer or glyph and replays them from streams: curve
// conversion, matrix transform, element deletion and point deletion. A perform step writes to its
// stream what the reversal needs; a replay consumes such a record from aIn and writes the record
// for the opposite direction to aOut. The two sides share no other description of the layout, so
// each read must match the earlier write field for field. Where a checked record does not fit the
// outline, the replay stops through RaiseUndoHistoryMisfit instead of guessing.
constexpr double kConversionTolerance = 0.5;
// An anchor's project form: null byte and two float32 coordinates.
constexpr int64_t kAnchorRecordSize = 9;

void ClearDefaultMasterPoints(TGlyphContainer& aGlyph) {
  if (TGlyphLayerNew* main = aGlyph.Layers()->DefaultMaster()) main->GetSelection().ClearPointSelection();
}

}  // namespace

// ---- TActionOutlineConvertCurves ---------------------------------------

std::string TActionOutlineConvertCurves::GetName() const {
  switch (fConvertTo) {
    case TBezierCurve::bcQuadraticTTF: return "Curves to Quadratic";
    case TBezierCurve::bcCubicCFF: return "Curves to Cubic";
    default: return "Curves";
  }
}

void TActionOutlineConvertCurves::PrepareGlyph(TGlyphContainer& aGlyph) { PrepareMasterLayers(aGlyph); }

void TActionOutlineConvertCurves::PrepareLayer(TGlyphLayerNew& aLayer) { MarkRemoveHinting(aLayer); }

bool TActionOutlineConvertCurves::IncludeLayer(TGlyphLayerNew& aLayer) { return aLayer.Outline().HasContours(); }

bool TActionOutlineConvertCurves::PerformGlyph(TGlyphContainer& aGlyph, TStream& aStream) {
  // Saved before converting, because UndoGlyph reloads these outlines; converting back within a
  // tolerance would not give the old points.
  aGlyph.Layers()->OutlinesSaveToStream(aStream);
  if (Target() == TSelectionTarget::stAllLayers)
    aGlyph.SetAllBezierCurvesSel(ElementSelection(), fConvertTo);
  else
    aGlyph.SetAllBezierCurves(fConvertTo, kConversionTolerance, true);
  // Conversion can change the number of points in a contour, so point indexes selected earlier may
  // name other points afterwards.
  ClearDefaultMasterPoints(aGlyph);
  return true;
}

// Writes the outline first and the element selection second, which is the order UndoLayer reads
// them in. Selected indexes beyond the element list are recorded but not converted.
void TActionOutlineConvertCurves::PerformLayer(TGlyphLayerNew& aLayer, TStream& aStream) {
  aLayer.SaveOutlineToStream(aStream);
  ElementSelection().SaveToStream(aStream);
  TOutlineElements& elements = aLayer.Outline().Elements();
  for (const TElementSelectionItem& item : ElementSelection().Items())
    if (elements.ValidIndex(item.ElementIndex))
      elements[item.ElementIndex]->SetBezierCurve(fConvertTo, kConversionTolerance);
  aLayer.GetSelection().ClearPointSelection();
  aLayer.Outline().Changed();
}

void TActionOutlineConvertCurves::UndoGlyph(TGlyphContainer& aGlyph, TStream& aIn, TStream& aOut) {
  TGlyphLayers& layers = *aGlyph.Layers();
  // The present outlines go to aOut before aIn overwrites them; the other way round, both records
  // would hold the same state and the opposite replay would change nothing.
  layers.OutlinesSaveToStream(aOut);
  layers.OutlinesLoadFromStream(aIn);
  if (TGlyphLayerSelection* selection = aGlyph.MainSelection()) selection->ClearSelections();
}

void TActionOutlineConvertCurves::UndoLayer(TGlyphLayerNew& aLayer, TStream& aIn, TStream& aOut) {
  SwapLayerOutline(aLayer, aIn, aOut);
  TElementSelection& selection = aLayer.GetSelection().ElementSelection();
  // The selection from the record replaces the layer's own and is passed on to aOut, so a later
  // replay restores this same selection whatever was selected in between.
  selection.LoadFromStream(aIn);
  selection.SaveToStream(aOut);
}

// ---- TActionOutlineTransformElements -------------------------------------

namespace {

// The anchor an anchor-selection item names on aLayer's master; null when
// it does not exist.
TOTGPOSAnchor* SelectedAnchor(TFontContainer& aFont, TGlyphLayerNew& aLayer, const TAnchorSelectionItem& aItem) {
  const int32_t g = aLayer.GlyphIndex();
  if (g < 0 || g >= aFont.Count()) return nullptr;
  return aFont.FeatureSet().Anchors().FindAnchor(aFont.Items(g), aItem.AnchorClassIndex, aItem.Mark,
                                                 aItem.ComponentIndex, aLayer.GetBaseLayer());
}

void WriteElementRecord(TStream& aStream, const TOutlineElements& aElements, int32_t aIndex) {
  // The record is built in memory first because its length has to precede it. That length lets
  // DoUndoLayer carry a record along for an element it can no longer find: a 40-byte record takes
  // 44 bytes in aStream.
  TMemoryStream record;
  aElements.SaveElementToStream(record, aIndex);
  WriteInt32(aStream, static_cast<int32_t>(record.Size()));
  record.SetPosition(0);
  aStream.CopyFrom(record, record.Size());
}

// Reads one element record (type byte and project form) into the element
// at aIndex, which must be of the recorded type.
void ReadElementRecordInto(TStream& aIn, int64_t aLength, TOutlineElement& aElement) {
  // Taken before the type byte is read, since aLength counts that byte too. Reading fewer or more
  // bytes than recorded would misplace the fields that follow, so a difference raises.
  const int64_t start = aIn.Position();
  if (ReadUInt8(aIn) != static_cast<uint8_t>(aElement.GetElementType())) RaiseUndoHistoryMisfit();
  aElement.LoadFromStream(aIn, kActionElementRecordVersion);
  if (aIn.Position() - start != aLength) RaiseUndoHistoryMisfit();
  aElement.Changed();
}

}  // namespace

// Uses one of two record forms. With an inverse, two matrices are enough to replay the step;
// without one, as for a scale by 0 that collapses coordinates, the selected elements and moved
// anchors are saved whole.
void TActionOutlineTransformElements::DoPerformLayer(TGlyphLayerNew& aLayer, TStream& aStream) {
  TCM inverse = fMatrix;
  const bool invertible = InvertMatrixForUndo(inverse);
  WriteBoolean(aStream, invertible);
  TGlyphLayerSelection& selection = aLayer.GetSelection();
  selection.ElementSelection().SaveToStream(aStream);
  WriteCoordinatePoint(aStream, aLayer.SelectionBoundingBoxes().ControlPoint());
  TAnchorSelection& anchors = aLayer.AnchorSelection();
  anchors.SaveToStream(aStream);
  if (invertible) {
    // The undoing matrix comes first because a replay applies the first of the pair.
    WriteMatrix(aStream, inverse);
    WriteMatrix(aStream, fMatrix);
  } else {
    TOutlineElements& elements = aLayer.Outline().Elements();
    for (const TElementSelectionItem& item : selection.ElementSelection().Items()) {
      const bool exists = elements.ValidIndex(item.ElementIndex);
      // Written for missing elements too, so that the flags stay aligned with the recorded
      // selection, item by item.
      WriteBoolean(aStream, exists);
      if (exists) WriteElementRecord(aStream, elements, item.ElementIndex);
    }
  }
  // The anchors that follow the outline: those that exist and are not
  // auto-attached now. The replays move exactly these.
  std::vector<bool> moved;
  for (const TAnchorSelectionItem& item : anchors.Items()) {
    TOTGPOSAnchor* anchor = SelectedAnchor(*fFontContainer, aLayer, item);
    // Decided once here and stored, since an anchor's auto-attach state may differ by the time of
    // a replay; testing it again could move an anchor that this step left alone.
    moved.push_back(anchor && !anchor->AutoAttach());
    WriteBoolean(aStream, moved.back());
    if (moved.back() && !invertible) anchor->SaveToStreamVL14(aStream);
  }
  // Must stay last: the element and anchor records above have to hold the untransformed
  // coordinates.
  Apply(aLayer, fMatrix, moved);
}

void TActionOutlineTransformElements::DoUndoLayer(TGlyphLayerNew& aLayer, TStream& aIn, TStream& aOut) {
  const bool invertible = ReadActionFlag(aIn);
  WriteBoolean(aOut, invertible);
  TElementSelection& selection = aLayer.GetSelection().ElementSelection();
  // The recorded selections are loaded into the layer itself because Apply and the loops below
  // take their elements and anchors from there. The anchor count also tells how many moved flags
  // follow.
  selection.LoadFromStream(aIn);
  TSelectionBoundingBoxes& boxes = aLayer.SelectionBoundingBoxes();
  boxes.SetControlPoint(ReadCoordinatePoint(aIn));
  TAnchorSelection& anchors = aLayer.AnchorSelection();
  anchors.LoadFromStream(aIn);
  selection.SaveToStream(aOut);
  WriteCoordinatePoint(aOut, boxes.ControlPoint());
  anchors.SaveToStream(aOut);
  std::vector<bool> moved;
  if (invertible) {
    const TCM undo = ReadMatrix(aIn);
    const TCM redo = ReadMatrix(aIn);
    // Writing the pair swapped turns the record round. A move by +10 is recorded as (-10, +10);
    // undo applies -10 and writes (+10, -10), and redo then applies +10 and writes (-10, +10)
    // again.
    WriteMatrix(aOut, redo);
    WriteMatrix(aOut, undo);
    for (int32_t i = 0; i < anchors.Count(); ++i) {
      moved.push_back(ReadActionFlag(aIn));
      WriteBoolean(aOut, moved.back());
    }
    Apply(aLayer, undo, moved);
    return;
  }
  TOutlineElements& elements = aLayer.Outline().Elements();
  for (const TElementSelectionItem& item : selection.Items()) {
    const bool recorded = ReadActionFlag(aIn);
    WriteBoolean(aOut, recorded);
    if (!recorded) continue;
    const int32_t length = ReadInt32(aIn);
    // A record holds at least its type byte, so a smaller length cannot be right. The remaining
    // bytes are checked before the length is used for copying or loading.
    if (length < 1) RaiseUndoHistoryMisfit();
    aIn.CheckRemaining(length);
    // The element is gone, so its bytes move on unchanged with their length in front, and the next
    // replay can still read the record.
    if (!elements.ValidIndex(item.ElementIndex)) {
      WriteInt32(aOut, length);
      aOut.CopyFrom(aIn, length);
      continue;
    }
    // The element's present state has to be saved before the recorded one is loaded over it.
    WriteElementRecord(aOut, elements, item.ElementIndex);
    ReadElementRecordInto(aIn, length, *elements[item.ElementIndex]);
  }
  for (const TAnchorSelectionItem& item : anchors.Items()) {
    const bool recorded = ReadActionFlag(aIn);
    WriteBoolean(aOut, recorded);
    if (!recorded) continue;
    aIn.CheckRemaining(kAnchorRecordSize);
    if (TOTGPOSAnchor* anchor = SelectedAnchor(*fFontContainer, aLayer, item)) {
      anchor->SaveToStreamVL14(aOut);
      anchor->LoadFromStreamVL14(aIn);
    } else {
      // The 9 bytes must be consumed even without an anchor, or the next item's flag would be read
      // from the middle of this record.
      aOut.CopyFrom(aIn, kAnchorRecordSize);
    }
  }
  if (const int32_t g = aLayer.GlyphIndex(); g >= 0 && g < fFontContainer->Count())
    fFontContainer->Items(g)->AnchorsChanged();
  aLayer.Outline().Changed();
}

void TActionOutlineTransformElements::Apply(TGlyphLayerNew& aLayer, const TCM& aMatrix,
                                            const std::vector<bool>& aMoved) {
  TOutlineElements& elements = aLayer.Outline().Elements();
  for (const TElementSelectionItem& item : aLayer.GetSelection().ElementSelection().Items())
    if (elements.ValidIndex(item.ElementIndex)) elements[item.ElementIndex]->TransMatrix(aMatrix);
  const TAnchorSelection& anchors = aLayer.AnchorSelection();
  // Flags and anchors are paired by position, so the anchor selection must still have the order in
  // which aMoved was collected. Anchors beyond the end of aMoved stay where they are.
  for (int32_t i = 0; i < anchors.Count() && i < static_cast<int32_t>(aMoved.size()); ++i)
    if (aMoved[size_t(i)])
      if (TOTGPOSAnchor* anchor = SelectedAnchor(*fFontContainer, aLayer, anchors[i])) anchor->TransMatrix(aMatrix, false);
  if (const int32_t g = aLayer.GlyphIndex(); g >= 0 && g < fFontContainer->Count())
    fFontContainer->Items(g)->AnchorsChanged();
  aLayer.Outline().Changed();
}

// ---- TActionOutlineDeleteElements ----------------------------------------

bool TActionOutlineDeleteElements::IncludeLayer(TGlyphLayerNew& aLayer) {
  return aLayer.Outline().Elements().Count() > 0;
}

void TActionOutlineDeleteElements::DoPerformLayer(TGlyphLayerNew& aLayer, TStream& aStream) {
  TOutlineElements& elements = aLayer.Outline().Elements();
  TElementSelection listed;
  for (const TElementSelectionItem& item : ElementSelection().Items())
    if (elements.ValidIndex(item.ElementIndex)) listed.AddSelection(item.ElementIndex);
  // Undo inserts in this order and accepts only rising indexes.
  listed.SortByIndex();
  ElementSelection().Assign(listed);
  listed.SaveToStream(aStream);
  // All records are taken before the deletion, while the listed indexes still refer to the full
  // list.
  for (const TElementSelectionItem& item : listed.Items()) elements.SaveElementToStream(aStream, item.ElementIndex);
  elements.DeleteElements(listed);
  aLayer.GetSelection().ClearSelections();
}

void TActionOutlineDeleteElements::DoUndoLayer(TGlyphLayerNew& aLayer, TStream& aIn, TStream& aOut) {
  TElementSelection listed;
  listed.LoadFromStream(aIn);
  listed.SaveToStream(aOut);
  TOutlineElements& elements = aLayer.Outline().Elements();
  int32_t previous = -1;
  for (const TElementSelectionItem& item : listed.Items()) {
    // Rising order makes each index valid at its turn. If B and D were removed from A B C D E, A C
    // E remains; B goes in at 1, giving A B C E, then D at 3 restores the list. An index equal to
    // the count is accepted and appends.
    if (item.ElementIndex <= previous || item.ElementIndex > elements.Count()) RaiseUndoHistoryMisfit();
    previous = item.ElementIndex;
    if (!elements.LoadElementFromStream(aIn, kActionElementRecordVersion, item.ElementIndex))
      RaiseUndoHistoryMisfit();
  }
  TGlyphLayerSelection& selection = aLayer.GetSelection();
  selection.ClearSelections();
  for (const TElementSelectionItem& item : listed.Items()) selection.AddElementSelection(item.ElementIndex);
}

void TActionOutlineDeleteElements::DoRedoLayer(TGlyphLayerNew& aLayer, TStream& aIn, TStream& aOut) {
  TElementSelection listed;
  listed.LoadFromStream(aIn);
  TOutlineElements& elements = aLayer.Outline().Elements();
  CheckRecordedElements(elements, listed);
  listed.SaveToStream(aOut);
  // The incoming undo record has the selection only, so the elements are saved afresh from the
  // outline for the next undo.
  for (const TElementSelectionItem& item : listed.Items()) elements.SaveElementToStream(aOut, item.ElementIndex);
  elements.DeleteElements(listed);
  aLayer.GetSelection().ClearSelections();
}

// ---- TActionOutlineDeletePoints ------------------------------------------

namespace {

// These values are stored in the step data, so renumbering them would break its reading.
// ReadDeletionState also relies on kStateAll being the largest.
enum : uint8_t { kStateNone = 0, kStateSome = 1, kStateAll = 2 };

uint8_t ReadDeletionState(TStream& aIn) {
  const uint8_t state = ReadUInt8(aIn);
  if (state > kStateAll) RaiseUndoHistoryMisfit();
  return state;
}

TOutlinePath& RecordedPath(TOutlineElements& aElements, int32_t aIndex) {
  TOutlinePath* path;
  if (!aElements.ElementAsPath(aIndex, path)) RaiseUndoHistoryMisfit();
  return *path;
}

// Writes the path's contour to aOut and reads the recorded one into it.
void SwapContour(TOutlinePath& aPath, TStream& aIn, TStream& aOut) {
  aPath.Contour().SaveToStream(aOut);
  aPath.Contour().LoadFromStream(aIn);
  aPath.Changed();
}

}  // namespace

bool TActionOutlineDeletePoints::IncludeLayer(TGlyphLayerNew& aLayer) { return aLayer.Outline().HasContours(); }

void TActionOutlineDeletePoints::DoPerformLayer(TGlyphLayerNew& aLayer, TStream& aStream) {
  PointSelection().SaveToStream(aStream);
  // The margin scales with the font: 250 units at 1000 units per em, 512 at 2048.
  const double margin = fFontContainer->GlobalMetrics().fUnitsPerEm * 0.25;
  // Appends its per-contour record right behind the point selection; both replays read the
  // selection first and then that record.
  aLayer.Outline().Elements().DoDeletePoints(PointSelection(), fSmart, margin, &aStream);
  aLayer.GetSelection().ClearPointSelection();
}

void TActionOutlineDeletePoints::DoUndoLayer(TGlyphLayerNew& aLayer, TStream& aIn, TStream& aOut) {
  TPointSelection recorded;
  recorded.LoadFromStream(aIn);
  recorded.SaveToStream(aOut);
  const int32_t count = ReadInt32(aIn);
  if (count < 0) RaiseUndoHistoryMisfit();
  WriteInt32(aOut, count);
  TOutlineElements& elements = aLayer.Outline().Elements();
  // Here i counts positions before the deletion. Going upwards, each removed contour is put back
  // at i before later ones are looked up: with states none, all, some, the insertion at 1 moves
  // the changed contour back to 2, where the next turn expects it.
  for (int32_t i = 0; i < count; ++i) {
    const uint8_t state = ReadDeletionState(aIn);
    WriteUInt8(aOut, state);
    if (state == kStateSome) {
      SwapContour(RecordedPath(elements, i), aIn, aOut);
    } else if (state == kStateAll) {
      if (i > elements.Count()) RaiseUndoHistoryMisfit();
      TContour contour(TBezierCurve::bcQuadraticTTF);
      // The contour is read but not copied to aOut, because the redo takes it from the outline
      // when it removes the path again.
      contour.LoadFromStream(aIn);
      TOutlinePath* path = elements.InsertPath(i, contour.BezierCurve());
      path->Contour().Assign(contour);
      path->Changed();
    }
  }
  // Restored after the contours, since the recorded point indexes refer to the outline as it was
  // before the deletion.
  aLayer.GetSelection().PointSelection().Assign(recorded);
  aLayer.Outline().Changed();
}

void TActionOutlineDeletePoints::DoRedoLayer(TGlyphLayerNew& aLayer, TStream& aIn, TStream& aOut) {
  TPointSelection recorded;
  recorded.LoadFromStream(aIn);
  recorded.SaveToStream(aOut);
  const int32_t count = ReadInt32(aIn);
  if (count < 0) RaiseUndoHistoryMisfit();
  WriteInt32(aOut, count);
  TOutlineElements& elements = aLayer.Outline().Elements();
  // Marks left from earlier work would otherwise be deleted along with the contours marked below.
  elements.ClearMarks();
  for (int32_t i = 0; i < count; ++i) {
    const uint8_t state = ReadDeletionState(aIn);
    WriteUInt8(aOut, state);
    if (state == kStateSome) {
      // The shortened contour comes from the record, so a redo neither computes the deletion again
      // nor depends on fSmart or the margin.
      SwapContour(RecordedPath(elements, i), aIn, aOut);
    } else if (state == kStateAll) {
      TOutlinePath& path = RecordedPath(elements, i);
      path.Contour().SaveToStream(aOut);
      // Only marked here, because removing the path at once would shift the later elements down
      // and i would no longer match their recorded positions.
      path.MarkForDeletion();
    }
  }
  elements.DeleteMarkedElements();
  aLayer.GetSelection().ClearPointSelection();
  aLayer.Outline().Changed();
}

}  // namespace vc
