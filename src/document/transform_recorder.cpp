/*
 * Writes the state of a font before a transform run into one binary record, and holds the helpers
 * that read its parts back. Begin captures what belongs to the whole font in memory buffers,
 * RecordGlyph appends an entry per touched glyph, and Write joins the buffers behind a header of
 * offsets. The blocks carry no field tags, so a reader has to take exactly the fields its writer
 * put out, in the same order. The recorder keeps a plain pointer to the font, which must outlive
 * its use.
 */
#include "document/transform_recorder.h"

#include "document/font_actions.h"
#include "document/font_actions_component_flags.h"
#include "fontdata/font_stream_helpers.h"
#include "layout/otlf_anchors.h"
#include "layout/otlf_featureset.h"
#include "layout/otlf_glyphanchors.h"
#include "model/fontcontainer.h"
#include "model/selected_glyph_list.h"
#include "outline/glyph_layer_new.h"
#include "outline/glyph_layers.h"
#include "outline/outline_base.h"
#include "runtime/lists_integerlist.h"
#include "variation/font_master.h"
#include "variation/font_masters.h"
#include "variation/var_instances.h"

namespace vc {

namespace transform_record {

// One Boolean byte and eight Int32 make 1 + 8 * 4 = 33 bytes, which must stay equal to
// kHeaderSize. The order in the braces is the stored order and has to match ReadHeader.
void WriteHeader(TStream& aOut, const THeader& aHeader) {
  WriteBoolean(aOut, aHeader.RemoveAdded);
  for (int32_t value : {aHeader.Masters, aHeader.GlyphList, aHeader.AddedCount, aHeader.GlyphData,
                        aHeader.AddedGlyphs, aHeader.Characters, aHeader.Selection, aHeader.NextSelection})
    WriteInt32(aOut, value);
}

THeader ReadHeader(TStream& aIn) {
  // Asks for the whole header at once, before the first field is read.
  aIn.CheckRemaining(kHeaderSize);
  THeader header;
  header.RemoveAdded = ReadRecordedFlag(aIn);
  for (int32_t* field : {&header.Masters, &header.GlyphList, &header.AddedCount, &header.GlyphData,
                         &header.AddedGlyphs, &header.Characters, &header.Selection, &header.NextSelection})
    *field = ReadInt32(aIn);
  return header;
}

void SeekBlock(TStream& aIn, int64_t aStart, int32_t aOffset) {
  // Offset 0, the mark of an absent block, is refused too, so optional blocks must be tested for 0
  // before seeking. An offset exactly at the stream's end passes.
  if (aOffset < kHeaderSize || aStart + aOffset > aIn.Size()) RaiseUndoHistoryMisfit();
  aIn.SetPosition(aStart + aOffset);
}

int32_t OffsetOf(TStream& aOut, int64_t aStart) { return static_cast<int32_t>(aOut.Position() - aStart); }

std::vector<int32_t> ReadIndexList(TStream& aIn, int32_t aLimit) {
  TIntegerList list;
  list.LoadFromStream(aIn);
  std::vector<int32_t> indexes;
  indexes.reserve(static_cast<size_t>(list.Count()));
  for (int32_t i = 0; i < list.Count(); ++i) {
    const int32_t index = list.Get(i);
    // With a limit of 5 the indexes 0 to 4 pass. Order and duplicates are kept as stored.
    if (index < 0 || index >= aLimit) RaiseUndoHistoryMisfit();
    indexes.push_back(index);
  }
  return indexes;
}

void WriteIndexList(TStream& aOut, const std::vector<int32_t>& aIndexes) {
  TIntegerList list;
  for (int32_t index : aIndexes) list.Add(index);
  list.SaveToStream(aOut);
}

// Only the anchor classes get a count. Masters and named instances are written bare, so
// ReadMasterStates needs the same master list and the same number of instances.
void WriteMasterStates(TFontContainer& aFont, TStream& aOut, const std::vector<int32_t>& aMasters) {
  for (int32_t index : aMasters) aFont.FontMasters().Items(index).SaveToUndoStream(aOut);
  TVarInstances& instances = aFont.VarInstances();
  for (int i = 0; i < instances.Count(); ++i) instances.Items(i).StyleName.SaveToStream(aOut);
  // The anchor classes' names: completing composites may create classes.
  const TAnchorClassList& classes = aFont.FeatureSet().AnchorClasses();
  WriteInt32(aOut, classes.Count());
  for (int i = 0; i < classes.Count(); ++i) WriteUnicodeString(aOut, classes.Items(i)->Name());
}

void ReadMasterStates(TFontContainer& aFont, TStream& aIn, const std::vector<int32_t>& aMasters) {
  for (int32_t index : aMasters) aFont.FontMasters().Items(index).LoadFromUndoStream(aIn);
  TVarInstances& instances = aFont.VarInstances();
  for (int i = 0; i < instances.Count(); ++i) instances.Items(i).StyleName.LoadFromStream(aIn);
  const int32_t count = ReadInt32(aIn);
  // Each name takes at least its length field.
  if (count < 0 || count > aIn.Remaining() / 4) RaiseUndoHistoryMisfit();
  std::vector<std::string> names(static_cast<size_t>(count));
  for (std::string& name : names) name = ReadUnicodeString(aIn);
  // The recorded classes come back in their order; a class made since
  // goes with the anchors and rules that use it.
  TOpenTypeFeatureSet& set = aFont.FeatureSet();
  TAnchorClassList& classes = set.AnchorClasses();
  const std::set<std::string> recorded(names.begin(), names.end());
  // The classes are gathered first because deleting them inside the loop would change the list
  // being walked.
  std::vector<TAnchorClass*> made;
  for (TAnchorClass* cls : classes.List())
    if (!recorded.count(cls->Name())) made.push_back(cls);
  for (TAnchorClass* cls : made) set.DeleteAnchorClass(cls);
  for (const std::string& name : names) classes.ForceClass(name);
}

std::vector<TGlyphLayerMaster*> ListedMasterLayers(TGlyphContainer& aGlyph, const std::set<TFontMaster*>& aMasters) {
  std::vector<TGlyphLayerMaster*> layers;
  if (!aGlyph.Layers()) return layers;
  for (int32_t i = 0; i < aGlyph.Layers()->Count(); ++i) {
    // Null for a layer that is not a master layer; such layers are skipped.
    TGlyphLayerMaster* layer = aGlyph.Layers()->Items(i)->AsLayerMaster();
    if (layer && aMasters.count(layer->MasterRef())) layers.push_back(layer);
  }
  return layers;
}

std::set<TFontMaster*> MasterSet(TFontContainer& aFont, const std::vector<int32_t>& aMasters) {
  std::set<TFontMaster*> set;
  for (int32_t index : aMasters) set.insert(&aFont.FontMasters().Items(index));
  return set;
}

// The entry stores neither its length nor a layer count. A reader has to walk the same listed
// master layers in the same order to find where the anchors begin.
void WriteGlyphData(TFontContainer& aFont, TStream& aOut, int32_t aGlyphIndex, const std::set<TFontMaster*>& aMasters,
                    bool aClear) {
  TGlyphContainer& glyph = *aFont.Items(aGlyphIndex);
  // Completing composites also replaces the glyph's metric formulas and
  // its components, whose record flags the layer form does not hold (taken
  // before the layers are emptied).
  TMemoryStream componentFlags;
  SaveComponentFlagsRecord(glyph, componentFlags);
  WriteInt32(aOut, aGlyphIndex);
  WriteBoolean(aOut, glyph.AutoAttach());
  for (TGlyphLayerMaster* layer : ListedMasterLayers(glyph, aMasters)) {
    layer->SaveToStreamVL14(aOut);
    // Clearing follows the save of the same layer, so the stream holds the full outline.
    if (aClear) layer->Outline().Clear();
  }
  aFont.FeatureSet().Anchors().SaveToUniversalStream(aOut, &glyph);
  glyph.SaveExpressionsToStream(aOut);
  aOut.WriteBuffer(componentFlags.Memory(), componentFlags.GetSize());
}

// The saved form also serves for comparison: Write finds out whether the map changed by comparing
// these bytes.
std::vector<uint8_t> CharacterMapBytes(TFontContainer& aFont) {
  TMemoryStream stream;
  aFont.SaveCharactersToStream(stream);
  return stream.Bytes();
}

// The result is empty when nothing fits: for the active layer when it is null, not a master or not
// among the font's masters, and for any target without a case here.
std::vector<int32_t> TargetMasters(TFontContainer& aFont, TSelectionTarget aTarget, TBaseLayer* aLayer) {
  std::vector<int32_t> masters;
  TFontMasters& all = aFont.FontMasters();
  switch (aTarget) {
    case TSelectionTarget::stActiveLayer:
      if (aLayer && aLayer->AsMaster()) {
        const int index = all.IndexOf(aLayer->AsMaster());
        if (index >= 0) masters.push_back(index);
      }
      break;
    case TSelectionTarget::stAllLayers:
      masters = AllMasters(aFont);
      break;
    case TSelectionTarget::stVisibleLayers:
      for (int i = 0; i < all.Count(); ++i)
        if (all.Items(i).Visible()) masters.push_back(i);
      break;
    default:
      break;
  }
  return masters;
}

std::vector<int32_t> AllMasters(TFontContainer& aFont) {
  std::vector<int32_t> masters;
  for (int i = 0; i < aFont.FontMasters().Count(); ++i) masters.push_back(i);
  return masters;
}

}  // namespace transform_record

using namespace transform_record;

namespace {

void Append(TStream& aOut, const std::vector<uint8_t>& aBytes) {
  aOut.WriteBuffer(aBytes.data(), static_cast<int64_t>(aBytes.size()));
}

}  // namespace

// Every buffer is cleared or replaced, so one recorder can serve several runs. The glyph count
// taken here is the border between old and added glyphs for the whole run: with 100 glyphs, 0 to
// 99 are recorded and 100 onwards count as added.
void TTransformRecorder::Begin(TFontContainer& aFont, const std::vector<int32_t>& aMasters,
                               const TSelectedGlyphList& aSelection) {
  fFont = &aFont;
  fMasterSet = MasterSet(aFont, aMasters);
  fGlyphCount = aFont.Count();
  fMastersBlock.Clear();
  WriteIndexList(fMastersBlock, aMasters);
  WriteMasterStates(aFont, fMastersBlock, aMasters);
  fGlyphData.Clear();
  fCharacters = CharacterMapBytes(aFont);
  fSelection.Clear();
  aSelection.SaveToStream(fSelection);
  fTouched.clear();
  fIsTouched.assign(static_cast<size_t>(fGlyphCount), false);
}

void TTransformRecorder::RecordGlyph(int32_t aGlyphIndex) {
  if (!fFont || !fFont->ValidGlyphId(aGlyphIndex)) RaiseUndoHistoryMisfit();
  // A glyph the run appended has no state before it: a replay removes it.
  if (aGlyphIndex >= fGlyphCount) return;
  const auto slot = static_cast<size_t>(aGlyphIndex);
  if (slot >= fIsTouched.size()) fIsTouched.resize(slot + 1, false);
  // A later call must not write again, since the glyph may have changed by then and the entry
  // would no longer show its first state.
  if (fIsTouched[slot]) return;
  fIsTouched[slot] = true;
  // List and data grow together, so the n-th index in the glyph list belongs to the n-th entry of
  // the glyph data.
  fTouched.push_back(aGlyphIndex);
  WriteGlyphData(*fFont, fGlyphData, aGlyphIndex, fMasterSet, false);
}

void TTransformRecorder::RecordAllGlyphs() {
  // Runs to the count from Begin, not the present one; glyphs already recorded are skipped by
  // RecordGlyph.
  for (int32_t g = 0; g < fGlyphCount; ++g) RecordGlyph(g);
}

int64_t TTransformRecorder::Write(TStream& aOut, const TSelectedGlyphList* aNextSelection, bool aKeepCharacters,
                                  bool aPendingCount) const {
  if (!fFont) RaiseUndoHistoryMisfit();
  const int64_t start = aOut.Position();
  // RemoveAdded stays true and AddedGlyphs 0: a record written here tells the replay to remove
  // added glyphs and has no block to restore them from.
  THeader header;
  // Reserves the 33 bytes, as the offsets are not known yet; the first block therefore starts at
  // offset 33.
  WriteHeader(aOut, header);
  header.Masters = OffsetOf(aOut, start);
  Append(aOut, fMastersBlock.Bytes());
  header.GlyphList = OffsetOf(aOut, start);
  WriteIndexList(aOut, fTouched);
  header.GlyphData = OffsetOf(aOut, start);
  Append(aOut, fGlyphData.Bytes());
  // The present map is only compared; what gets stored is the one from Begin.
  if (aKeepCharacters || CharacterMapBytes(*fFont) != fCharacters) {
    header.Characters = OffsetOf(aOut, start);
    Append(aOut, fCharacters);
  }
  header.Selection = OffsetOf(aOut, start);
  Append(aOut, fSelection.Bytes());
  if (aNextSelection) {
    header.NextSelection = OffsetOf(aOut, start);
    aNextSelection->SaveToStream(aOut);
  }
  // With 100 glyphs at Begin and 103 now this is 3. Pending it is -101, from which the old count
  // returns as 101 - 1 = 100; the extra one keeps the value negative even for a font that began
  // with no glyphs.
  header.AddedCount = aPendingCount ? -fGlyphCount - 1 : fFont->Count() - fGlyphCount;
  const int64_t end = aOut.Position();
  // Goes back to fill in the header, so the stream must allow seeking.
  aOut.SetPosition(start);
  WriteHeader(aOut, header);
  // Without this, whatever the caller writes next would overwrite the first block.
  aOut.SetPosition(end);
  return start;
}

}  // namespace vc
