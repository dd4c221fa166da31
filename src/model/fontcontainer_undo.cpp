// The font's undo and snapshot streams: characters and variation sequences
// of deleted glyphs, layout data of deleted glyphs, per-axis and per-master
// data, glyph order and glyph names. The palette pair is with the palettes
// (fontcontainer_palettes.cpp).

#include <algorithm>

#include "fontdata/font_stream_helpers.h"
#include "layout/otlf_featurevariations.h"
#include "model/fontcontainer.h"
#include "outline/glyph_layers.h"
#include "variation/font_masters.h"
#include "variation/style_attributes.h"
#include "variation/var_instances.h"

namespace vc {

namespace {

// A null glyph answers false, so the savers skip characters and sequences that have none. The mark
// is a glyph state, so it must still be set when they run.
bool StoresDataForUndo(const TGlyphContainer* aGlyph) {
  return aGlyph && aGlyph->States().Contains(TGlyphContainerState::gsStoreDataForUndo);
}

}  // namespace

// Writes a count, then 8 bytes per marked character: codepoint and glyph index, both big-endian.
void TFontContainer::SaveCharactersMarkedForDeletion(TStream& aStream) {
  const int64_t start = aStream.Position();
  // Holds the place of the count, known only after the walk. With two marked characters the block
  // is 4 + 2 * 8 = 20 bytes.
  WriteInt32BE(aStream, 0);
  int32_t count = 0;
  for (int32_t i = fCharacters->Count() - 1; i >= 0; --i) {
    const TCharacterContainer* character = fCharacters->GetItem(i);
    if (!StoresDataForUndo(character->Glyph())) continue;
    WriteInt32BE(aStream, character->Codepoint());
    WriteInt32BE(aStream, character->Glyph()->GlyphIndex());
    ++count;
  }
  const int64_t end = aStream.Position();
  aStream.SetPosition(start);
  WriteInt32BE(aStream, count);
  // Without this step the next write would land on the first pair.
  aStream.SetPosition(end);
}

void TFontContainer::LoadChararactersUndo(TStream& aStream) {
  const int32_t count = ReadInt32BE(aStream);
  // The product is taken in 64 bits: a count of 300000000 needs 2400000000 bytes, more than an
  // int32 holds. A negative count asks for 0 bytes and the loop adds nothing.
  aStream.CheckRemaining(int64_t{std::max(count, 0)} * 8);
  for (int32_t i = 0; i < count; ++i) {
    const int32_t codepoint = ReadInt32BE(aStream);
    const int32_t glyphIndex = ReadInt32BE(aStream);
    // The glyph is known only by its index at saving, so the glyph list must have its old
    // numbering back first.
    AddCharacter(codepoint, glyphIndex);
  }
}

void TFontContainer::SaveUVSMarkedForDeletion(TStream& aStream) {
  // Collects the marked sequences in a temporary table; with none marked an empty table is still
  // written for LoadUVSUndo to read.
  TUniVarSequences marked(this);
  for (int32_t i = 0; i < fUniVarSequences->Count(); ++i) {
    const TUniVarSequence& s = fUniVarSequences->Items(i);
    if (StoresDataForUndo(s.Glyph)) marked.AddSequence(s.Base, s.Selector, s.Glyph);
  }
  marked.SaveToStream(aStream);
}

void TFontContainer::LoadUVSUndo(TStream& aStream) { fUniVarSequences->AddFromStream(aStream); }

void TFontContainer::SaveOTLFMarkedForDeletion(TStream& aStream) { fFeatureSet->SaveToUndoStream(aStream); }

// Despite its name, reads what SaveOTLFMarkedForDeletion wrote.
void TFontContainer::LoadKerningPairsUndo(TStream& aStream) { fFeatureSet->LoadFromUndoStream(aStream); }

// The four parts follow each other with no tag or length written here, so LoadFromUndoStreamAxis
// must keep this order.
void TFontContainer::SaveToUndoStreamAxis(TStream& aStream) {
  fFontMasters->SaveToUndoStreamAxis(aStream);
  fVarInstances->SaveToUndoStreamAxis(aStream);
  fStyleAttributes->StatAxisValues.SaveToUndoStreamAxis(aStream);
  fFeatureSet->Variations().SaveToUndoStreamAxis(aStream);
}

void TFontContainer::LoadFromUndoStreamAxis(TStream& aStream) {
  fFontMasters->LoadFromUndoStreamAxis(aStream);
  fVarInstances->LoadFromUndoStreamAxis(aStream);
  fStyleAttributes->StatAxisValues.LoadFromUndoStreamAxis(aStream);
  fFeatureSet->Variations().LoadFromUndoStreamAxis(aStream);
}

void TFontContainer::SaveToUndoStreamMasters(TStream& aStream) {
  // No glyph index or count goes out here: loading needs the same glyphs in the same order, with
  // layers on the same ones.
  for (TGlyphContainer* glyph : fItems)
    if (glyph->Layers()) glyph->Layers()->SaveToUndoStreamMasters(aStream);
  fFeatureSet->SaveToUndoStreamMasters(aStream);
}

void TFontContainer::LoadFromUndoStreamMasters(TStream& aStream) {
  for (TGlyphContainer* glyph : fItems)
    if (glyph->Layers()) glyph->Layers()->LoadFromUndoStreamMasters(aStream, *fFontMasters);
  fFeatureSet->LoadFromUndoStreamMasters(aStream);
}

void TFontContainer::SaveGlyphOrderToStream(TStream& aStream) {
  for (const TGlyphContainer* glyph : fItems) WriteInt32(aStream, glyph->GlyphIndex());
}

void TFontContainer::RestoreGlyphOrderFromStream(TStream& aStream) {
  aStream.CheckRemaining(int64_t{Count()} * 4);
  // Values match glyphs by list position: from 2, 0, 1 the first glyph gets 2. Only the reorder
  // index is set; the list itself does not move here.
  for (TGlyphContainer* glyph : fItems) glyph->SetGlyphReorderIndex(ReadInt32(aStream));
}

void TFontContainer::SaveGlyphNamesToStream(TStream& aStream) {
  // No count is written, so loading reads one name per glyph the font then has.
  for (const TGlyphContainer* glyph : fItems) WriteWideStringBE(aStream, glyph->Name());
}

void TFontContainer::LoadGlyphNamesFromStream(TStream& aStream) {
  // Every name is read before the first is set, so a short stream leaves
  // the names as they were.
  std::vector<std::string> names;
  names.reserve(fItems.size());
  for (size_t i = 0; i < fItems.size(); ++i) names.push_back(ReadWideStringBE(aStream));
  for (size_t i = 0; i < fItems.size(); ++i) fItems[i]->SetName(names[i]);
}

}  // namespace vc
