// Moving and transforming selected points.

#include "document/font_actions_points.h"

#include "fontdata/font_stream_helpers.h"
#include "outline/glyph_layer_new.h"
#include "outline/outline_elements.h"
#include "runtime/streams_stream.h"

namespace vc {

namespace {

// Moves or transforms the selected points of one glyph layer and records how to take the change
// back. A perform stores the old state, or the matrix that leads back to it, along with changing
// the outline. An undo reads that record while writing one of the same layout for the opposite
// direction, so the same method also serves the redo. Reads, saves and changes must therefore keep
// their order, and both records must agree field by field.
constexpr int32_t kOutlineRecordVersion = 21;
// Element index, point index, then the point's font-stream form.
constexpr int64_t kPointRecordSize = 4 + 4 + 17;
// X and Y as doubles plus the on-curve byte: 8 + 8 + 1. It has to equal what a point's
// SaveToStream writes, because the undo skips this many bytes when the point is gone.
constexpr int64_t kPointStateSize = 17;

// The selected point's path forgets what it cached about its old shape.
void PathChanged(TOutlineElements& aElements, int32_t aElementIndex) {
  if (TOutlinePath* path = aElements[aElementIndex]->AsPath()) path->InvalidateCachedExpansion();
}

// Applies aMatrix to each selected point that exists.
void TransformSelectedPoints(TGlyphLayerNew& aLayer, const TCM& aMatrix) {
  TOutlineElements& elements = aLayer.Outline().Elements();
  for (const TPointSelectionItem& item : aLayer.GetSelection().PointSelection().Items()) {
    TTrueTypePoint* node;
    if (!elements.GetNode(item, node)) continue;
    node->TransMatrix(aMatrix);
    PathChanged(elements, item.ElementIndex);
  }
  aLayer.Outline().Changed();
}

}  // namespace

// ---- TActionOutlineMovePoints -------------------------------------------

std::string TActionOutlineMovePoints::GetName() const {
  std::string result = "Move Points";
  // Compares the whole set, so paForceAlign combined with another action does not match here and
  // falls through to the later tests.
  if (fActions == TPointActions{TPointAction::paForceAlign})
    result = "Smooth and Align Curves";
  else if (fActions == TPointActions{TPointAction::paSetForceG1})
    result = "Smooth Curves";
  else if (fActions.Contains(TPointAction::paSetPosX) || fActions.Contains(TPointAction::paSetPosY))
    result = "Move Points";
  else {
    if (fActions.Contains(TPointAction::paSetOnCurve)) result = "On-Curve Points";
    if (fActions.Contains(TPointAction::paSetOffCurve)) result = "Off-Curve Points";
  }
  return result;
}

bool TActionOutlineMovePoints::IncludeLayer(TGlyphLayerNew& aLayer) { return aLayer.Outline().HasContours(); }

void TActionOutlineMovePoints::DoPerformLayer(TGlyphLayerNew& aLayer, TStream& aStream) {
  TGlyphLayerSelection& selection = aLayer.GetSelection();
  // Has to come before DoMovePoints, which works on the selection it is given; with nothing
  // selected, the rounding covers the whole outline.
  if (fActions.Contains(TPointAction::paSetForceRound) && selection.PointSelection().Count() == 0)
    selection.SelectAllPoints();
  // Only a move that may join contours needs the whole outline from before
  // it; any other records the moved points alone.
  TMemoryStream snapshot;
  if (fActions.Contains(TPointAction::paJoin)) aLayer.SaveOutlineToStream(snapshot);
  // The move always uses whole font units.
  const double x = static_cast<double>(RoundToInt(fOffset.X));
  const double y = static_cast<double>(RoundToInt(fOffset.Y));
  TMemoryStream records;
  const bool joined =
      aLayer.Outline().Elements().DoMovePoints(selection.PointSelection(), x, y, fActions, fJoinMargin, &records);
  // Contours join only when the move asks for it (paJoin).
  WriteBoolean(aStream, joined);
  TMemoryStream& kept = joined ? snapshot : records;
  kept.SetPosition(0);
  aStream.CopyFrom(kept, kept.Size());
}

void TActionOutlineMovePoints::DoUndoLayer(TGlyphLayerNew& aLayer, TStream& aIn, TStream& aOut) {
  const bool structural = ReadRecordedFlag(aIn);
  WriteBoolean(aOut, structural);
  if (structural) {
    aLayer.SaveOutlineToStream(aOut);
    aLayer.LoadOutlineFromStream(aIn, kOutlineRecordVersion);
  } else {
    TPointSelection& selection = aLayer.GetSelection().PointSelection();
    // Loaded before it is saved to the out record, so undo and redo both carry the recorded
    // selection, not whatever was selected in between.
    selection.LoadFromStream(aIn);
    const int32_t count = ReadInt32(aIn);
    // The product is taken in 64 bits: 100000000 records need 2500000000 bytes, more than an int32
    // holds. Checking here keeps a short record from failing after some points have already
    // changed.
    aIn.CheckRemaining(static_cast<int64_t>(count) * kPointRecordSize);
    selection.SaveToStream(aOut);
    WriteInt32(aOut, count);
    TOutlineElements& elements = aLayer.Outline().Elements();
    for (int32_t i = 0; i < count; ++i) {
      const int32_t element = ReadInt32(aIn);
      const int32_t point = ReadInt32(aIn);
      WriteInt32(aOut, element);
      WriteInt32(aOut, point);
      TTrueTypePoint* node;
      if (elements.GetNode(element, point, node)) {
        // Saving before loading makes this a swap: a point now at X 15 and recorded at X 10 goes
        // back to 10 while the out record receives 15.
        node->SaveToStream(aOut);
        node->LoadFromStream(aIn);
        PathChanged(elements, element);
      } else {
        // Keeps both streams in step: the count written above stays true and the next record
        // starts at the right byte.
        aOut.CopyFrom(aIn, kPointStateSize);
      }
    }
  }
  aLayer.Outline().Changed();
}

// ---- TActionOutlineTransformPoints --------------------------------------

bool TActionOutlineTransformPoints::IncludeLayer(TGlyphLayerNew& aLayer) { return aLayer.Outline().HasContours(); }

void TActionOutlineTransformPoints::DoPerformLayer(TGlyphLayerNew& aLayer, TStream& aStream) {
  TCM inverse = fMatrix;
  const bool invertible = InvertMatrixForUndo(inverse);
  WriteBoolean(aStream, invertible);
  aLayer.GetSelection().PointSelection().SaveToStream(aStream);
  WriteCoordinatePoint(aStream, aLayer.SelectionBoundingBoxes().ControlPoint());
  if (invertible) {
    // The undo applies the first matrix it reads, so the inverse goes first. For a scale by 2 the
    // record holds 0.5 then 2; the undo applies 0.5 and writes 2 then 0.5, ready for the redo.
    WriteMatrix(aStream, inverse);
    WriteMatrix(aStream, fMatrix);
  } else {
    aLayer.SaveOutlineToStream(aStream);
  }
  TransformSelectedPoints(aLayer, fMatrix);
}

void TActionOutlineTransformPoints::DoUndoLayer(TGlyphLayerNew& aLayer, TStream& aIn, TStream& aOut) {
  const bool invertible = ReadRecordedFlag(aIn);
  WriteBoolean(aOut, invertible);
  TPointSelection& selection = aLayer.GetSelection().PointSelection();
  selection.LoadFromStream(aIn);
  const TCoordinatePoint control = ReadCoordinatePoint(aIn);
  TSelectionBoundingBoxes& boxes = aLayer.SelectionBoundingBoxes();
  boxes.SetControlPoint(control);
  if (invertible) {
    const TCM a = ReadMatrix(aIn);
    const TCM b = ReadMatrix(aIn);
    selection.SaveToStream(aOut);
    WriteCoordinatePoint(aOut, boxes.ControlPoint());
    WriteMatrix(aOut, b);
    WriteMatrix(aOut, a);
    TransformSelectedPoints(aLayer, a);
  } else {
    selection.SaveToStream(aOut);
    WriteCoordinatePoint(aOut, boxes.ControlPoint());
    // The current outline must be saved before the load replaces it, or the redo would have
    // nothing to return to.
    aLayer.SaveOutlineToStream(aOut);
    aLayer.LoadOutlineFromStream(aIn, kOutlineRecordVersion);
  }
}

}  // namespace vc
