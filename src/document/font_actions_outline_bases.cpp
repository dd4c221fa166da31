// The outline action bases and the whole-glyph action base.

#include "document/font_actions_outline_bases.h"

#include <vector>

#include "fontdata/font_stream_helpers.h"
#include "layout/otlf_glyphanchors.h"
#include "model/fontcontainer.h"
#include "outline/glyph_layers.h"
#include "runtime/lists_integerlist.h"

namespace vc {

namespace {

// The helper-layer record as the project section of this version holds it.
constexpr int32_t kHelperLayerVersion = 21;
// Passed with the number above to LoadAuxiliaryFromStream. SaveAuxiliaryToStream takes no version,
// so the two numbers have to match the form it writes.
constexpr int32_t kProjectSectionVersion = 27;

// The glyph's master layers in layer-list order.
std::vector<TGlyphLayerNew*> MasterLayers(TGlyphContainer& aGlyph) {
  // A layer's place in this vector is its index in the offset table. Layers of other kinds are
  // skipped, so adding or removing them does not renumber the masters.
  std::vector<TGlyphLayerNew*> result;
  TGlyphLayers& layers = *aGlyph.Layers();
  for (int32_t i = 0; i < layers.Count(); ++i)
    if (layers[i]->LayerKind() == TGlyphLayerKind::glkMaster) result.push_back(layers[i]);
  return result;
}

// Writes aTable over the table that starts at aStart and returns to the end.
void WriteTableAt(TStream& aStream, int64_t aStart, const TIntegerList& aTable) {
  // The new table must have as many entries as the one it covers, or it would run into the layer
  // data behind it.
  const int64_t end = aStream.Position();
  aStream.SetPosition(aStart);
  aTable.SaveToStream(aStream);
  aStream.SetPosition(end);
}

}  // namespace

// ---- TActionOutlineBase ----------------------------------------------------

void TActionOutlineBase::PrepareGlyph(TGlyphContainer& aGlyph) {
  for (TGlyphLayerNew* layer : MasterLayers(aGlyph)) MarkRemoveHinting(*layer);
}

void TActionOutlineBase::PrepareLayer(TGlyphLayerNew& aLayer) { MarkRemoveHinting(aLayer); }

bool TActionOutlineBase::PerformGlyph(TGlyphContainer& aGlyph, TStream& aStream) {
  const std::vector<TGlyphLayerNew*> masters = MasterLayers(aGlyph);
  const int64_t start = aStream.Position();
  TIntegerList table;
  // Zeros reserve the table's space, since the offsets are known only once the layers have written
  // their data.
  for (size_t i = 0; i < masters.size(); ++i) table.Add(0);
  table.SaveToStream(aStream);
  table.Clear();
  bool proceed = true;
  for (TGlyphLayerNew* layer : masters) {
    if (!proceed) {
      table.Add(0);
      continue;
    }
    // Offsets count from the block's start, so the block may lie anywhere in the stream. With two
    // masters the table takes 12 bytes: the first offset is 12, and if that layer writes 20 bytes
    // the second is 32.
    table.Add(static_cast<int32_t>(aStream.Position() - start));
    PerformLayer(*layer, aStream);
    // Tested after the step, so the layer that aborts keeps its offset and can be undone; the
    // layers after it get 0.
    proceed = !Aborted();
  }
  WriteTableAt(aStream, start, table);
  return proceed;
}

void TActionOutlineBase::UndoGlyph(TGlyphContainer& aGlyph, TStream& aIn, TStream& aOut) {
  ReplayLayers(aGlyph, aIn, aOut, true);
}

void TActionOutlineBase::RedoGlyph(TGlyphContainer& aGlyph, TStream& aIn, TStream& aOut) {
  ReplayLayers(aGlyph, aIn, aOut, false);
}

void TActionOutlineBase::ReplayLayers(TGlyphContainer& aGlyph, TStream& aIn, TStream& aOut, bool aUndo) {
  const std::vector<TGlyphLayerNew*> masters = MasterLayers(aGlyph);
  const int64_t inStart = aIn.Position();
  TIntegerList table;
  table.LoadFromStream(aIn);
  // The whole table is checked before any layer changes.
  const int64_t tableEnd = aIn.Position() - inStart;
  // This is the end of the whole stream, not of this glyph's block.
  const int64_t recordEnd = aIn.Size() - inStart;
  int64_t previous = 0;
  for (int32_t i = 0; i < table.Count(); ++i) {
    const int64_t offset = table[i];
    if (offset < 1) continue;
    // Offsets must strictly increase, so a layer step followed by another has to write at least
    // one byte. An offset equal to the record's end is accepted.
    if (static_cast<size_t>(i) >= masters.size() || offset < tableEnd || offset > recordEnd || offset <= previous)
      RaiseUndoHistoryMisfit();
    previous = offset;
  }

  const int64_t outStart = aOut.Position();
  // Only reserves space of the right size; the offsets from aIn are replaced at the end, because a
  // replayed layer may write a different amount.
  table.SaveToStream(aOut);
  TIntegerList replayed;
  for (int32_t i = 0; i < table.Count(); ++i) {
    if (table[i] < 1) {
      replayed.Add(0);
      continue;
    }
    // Each layer starts from its own offset, however much the previous replay read.
    aIn.SetPosition(inStart + table[i]);
    replayed.Add(static_cast<int32_t>(aOut.Position() - outStart));
    TGlyphLayerNew& layer = *masters[static_cast<size_t>(i)];
    if (aUndo)
      UndoLayer(layer, aIn, aOut);
    else
      RedoLayer(layer, aIn, aOut);
  }
  WriteTableAt(aOut, outStart, replayed);
}

// ---- TActionOutlineBaseEx --------------------------------------------------

void TActionOutlineBaseEx::PerformLayer(TGlyphLayerNew& aLayer, TStream& aStream) {
  const int64_t start = aStream.Position();
  // Two placeholders, as the edge after the step is not known yet. They come first so that a
  // replay has both edges before the step's own data.
  WriteDouble(aStream, 0);
  WriteDouble(aStream, 0);
  // Must be taken before DoPerformLayer moves the outline.
  const double before = aLayer.Outline().BoundingBox().Left;
  DoPerformLayer(aLayer, aStream);
  const double after = aLayer.Outline().BoundingBox().Left;
  const int64_t end = aStream.Position();
  aStream.SetPosition(start);
  WriteDouble(aStream, before);
  WriteDouble(aStream, after);
  aStream.SetPosition(end);
}

void TActionOutlineBaseEx::UndoLayer(TGlyphLayerNew& aLayer, TStream& aIn, TStream& aOut) {
  const double a = ReadDouble(aIn);
  const double b = ReadDouble(aIn);
  // Swapped for the opposite replay. A step moving the edge from 50 to 80 records 50, 80; undo
  // writes 80, 50, and redo writes 50, 80 again.
  WriteDouble(aOut, b);
  WriteDouble(aOut, a);
  TOutlineBase& outline = aLayer.Outline();
  // An outline without points has no left edge to put anywhere.
  if (outline.NumberOfPoints() > 0 || outline.HasComposites()) {
    // With b = 80 and the edge now at 85, the shift is -5, so DoUndoLayer finds the outline where
    // the step left it.
    const double shift = b - outline.BoundingBox().Left;
    if (shift != 0) outline.MoveOutline(shift, 0);
  }
  DoUndoLayer(aLayer, aIn, aOut);
}

void TActionOutlineBaseEx::RedoLayer(TGlyphLayerNew& aLayer, TStream& aIn, TStream& aOut) {
  const double a = ReadDouble(aIn);
  const double b = ReadDouble(aIn);
  WriteDouble(aOut, b);
  WriteDouble(aOut, a);
  DoRedoLayer(aLayer, aIn, aOut);
}

// Fits steps whose DoUndoLayer swaps recorded and current data; others override this.
void TActionOutlineBaseEx::DoRedoLayer(TGlyphLayerNew& aLayer, TStream& aIn, TStream& aOut) {
  DoUndoLayer(aLayer, aIn, aOut);
}

// ---- TActionGlyphBase ------------------------------------------------------

namespace {

void ClearMainSelection(TGlyphContainer& aGlyph) {
  // The selection may be null, in which case there is nothing to empty.
  if (TGlyphLayerSelection* selection = aGlyph.MainSelection()) selection->ClearSelections();
}

}  // namespace

// All three parts are recorded before DoPerformGlyph changes the glyph, in the order UndoGlyph
// reads them. It always returns true, so a step cannot report an abort through this result.
bool TActionGlyphBase::PerformGlyph(TGlyphContainer& aGlyph, TStream& aStream) {
  aGlyph.SaveGlyphToStreamVL14(aStream);
  fFontContainer->FeatureSet().Anchors().SaveToUniversalStream(aStream, &aGlyph);
  aGlyph.Layers()->SaveAuxiliaryToStream(aStream);
  DoPerformGlyph(aGlyph);
  ClearMainSelection(aGlyph);
  return true;
}

void TActionGlyphBase::UndoGlyph(TGlyphContainer& aGlyph, TStream& aIn, TStream& aOut) {
  // Reading the glyph record replaces the layer stack, helper layers too:
  // the current ones are kept aside first.
  TMemoryStream helpers;
  aGlyph.Layers()->SaveAuxiliaryToStream(helpers);
  aGlyph.SaveGlyphToStreamVL14(aOut);
  aGlyph.LoadGlyphFromStreamVL14(aIn, TGlyphContainer::kGlyphRecordVersion);
  TGlyphAnchors& anchors = fFontContainer->FeatureSet().Anchors();
  // The current anchors are written before the recorded ones replace them.
  anchors.SaveToUniversalStream(aOut, &aGlyph);
  anchors.LoadFromUniversalStream(aIn, &aGlyph, 1);
  // Writing left the position at the end, so it is rewound before the copy. The helper layers go
  // to aOut last to keep the order glyph, anchors, helper layers.
  helpers.SetPosition(0);
  aOut.CopyFrom(helpers, helpers.Size());
  // Has to follow the glyph record, whose reading would drop the layers added here.
  aGlyph.Layers()->LoadAuxiliaryFromStream(aIn, kHelperLayerVersion, kProjectSectionVersion,
                                           fFontContainer->FontMasters(), &anchors);
  ClearMainSelection(aGlyph);
}

}  // namespace vc
