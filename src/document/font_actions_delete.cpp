// Deleting glyphs.

#include "document/font_actions_delete.h"

#include "document/font_actions_component_flags.h"

#include <array>
#include <vector>

#include "fontdata/font_stream_helpers.h"
#include "layout/otlf_glyphanchors.h"
#include "model/fontcontainer.h"
#include "model/selected_glyph_list.h"
#include "outline/element_flattening.h"
#include "outline/glyph_layer_new.h"
#include "outline/glyph_layers.h"
#include "runtime/streams_stream.h"
#include "variation/font_masters.h"

namespace vc {

namespace {

// Removes the selected glyphs from the font and writes one record from which they can be put back.
// The record opens with four offsets, counted from its own start, to the selection, the glyphs,
// the glyphs that depend on them and the references to them. PerformFont marks the glyphs first,
// turns their uses in other glyphs into contours, and deletes only when the blocks are written.
// UndoFont inserts the glyphs at their old indexes before it loads any contents, since dependants
// are named by index. RedoFont reads the selection that UndoFont wrote and runs PerformFont again.
constexpr int32_t kHelperLayerVersion = 21;
constexpr int32_t kProjectSectionVersion = 27;
// Four int32 offsets take 4 * 4 = 16 bytes. The selection follows directly, so no valid offset is
// smaller; a new block in TBlock changes this size too.
constexpr int64_t kHeaderSize = 16;
enum TBlock { kSelection, kGlyphs, kDependants, kReferences, kBlockCount };

bool PendingDeletion(const IComponentGlyph* aGlyph) {
  return aGlyph && aGlyph->States().Contains(TGlyphContainerState::gsDeletePending);
}

// Replaces, in every layer, the decorations that place a glyph pending
// deletion by their contours.
void DecomposeDecorationsOfDeletedGlyphs(TGlyphLayers& aLayers) {
  for (int32_t i = 0; i < aLayers.Count(); ++i) {
    TGlyphLayerNew& layer = *aLayers[i];
    const TPathDecorations& decorations = layer.PathDecorations();
    // The doomed decorations are copied into a list of their own, so the decomposer gets just
    // these and the layer's other decorations stay decorations.
    TPathDecorations doomed;
    for (int32_t k = 0; k < decorations.Count(); ++k)
      if (PendingDeletion(decorations[k]->Glyph)) doomed.Add()->Assign(*decorations[k]);
    if (doomed.Count() == 0) continue;
    // The decomposer raises before the layer's list changes when it is
    // not there.
    DecomposePathDecorations(layer, layer.Outline().Elements(), doomed);
    // Runs from the end so that a deletion does not shift the indexes still to be visited.
    for (int32_t k = decorations.Count() - 1; k >= 0; --k)
      if (PendingDeletion(decorations[k]->Glyph)) layer.EditPathDecorations().Delete(k);
    layer.Outline().Changed();
  }
}

// The dependants' layers are recorded complete, as the project holds them:
// the universal form leaves out what only this font needs (the
// components' instructions and attributes), which an undo must bring back.
void LoadDependantLayers(TFontContainer& aFont, TGlyphContainer& aGlyph, TStream& aIn) {
  aGlyph.Layers()->LoadCompleteFromStream(aIn, aFont.FontMasters(), &aFont.FeatureSet().Anchors());
  LoadComponentFlagsRecord(aGlyph, aIn);
  aGlyph.MarkChanged();
}

}  // namespace

void TActionFontDeleteGlyphs::PerformFont(TStream& aStream) {
  TFontContainer& font = *fFontContainer;
  TSelectedGlyphList empty;
  TSelectedGlyphList& selection = SelectedGlyphList() ? *SelectedGlyphList() : empty;
  // The record may start anywhere in the stream, so offsets are relative to base. With base 40 the
  // header fills 40 to 55 and the selection's offset is 16.
  const int64_t base = aStream.Position();
  std::array<int32_t, kBlockCount> offsets{};
  for (int b = 0; b < kBlockCount; ++b) WriteInt32(aStream, 0);
  offsets[kSelection] = static_cast<int32_t>(aStream.Position() - base);
  selection.SaveToStream(aStream);
  font.UpdateIndexes();

  // Until the glyphs go, a raise puts back what changed.
  std::vector<TGlyphContainer*> marked;
  std::vector<std::pair<TGlyphContainer*, int64_t>> dependants;  // and where its layers were recorded
  try {
    offsets[kGlyphs] = static_cast<int32_t>(aStream.Position() - base);
    for (int32_t n = 0; n < selection.Count(); ++n) {
      TGlyphContainer& glyph = *font.Items(selection.Items(n));
      // All selected glyphs are marked in this loop before the search for dependants, which relies
      // on the mark. The order of the four saves below is the order in which UndoFont loads them.
      glyph.MarkForDeletion();
      marked.push_back(&glyph);
      glyph.SaveGlyphToStreamVL14(aStream);
      glyph.Layers()->SaveAuxiliaryToStream(aStream);
      glyph.SaveBackgroundAnchorsToUndoStream(aStream);
      SaveComponentFlagsRecord(glyph, aStream);
    }

    offsets[kDependants] = static_cast<int32_t>(aStream.Position() - base);
    const int64_t countAt = aStream.Position();
    WriteInt32(aStream, 0);
    int32_t count = 0;
    if (!marked.empty())
      for (int32_t g = 0; g < font.Count(); ++g) {
        TGlyphContainer& glyph = *font.Items(g);
        // A glyph that is going itself is already recorded whole in the glyph block, so it needs
        // no entry as a dependant.
        if (PendingDeletion(&glyph)) continue;
        TGlyphLayers& layers = *glyph.Layers();
        if (!layers.HasComponentsMarkedForDeletion() && !layers.HasDecorationsMarkedForDeletion()) continue;
        WriteInt32(aStream, g);
        const int64_t lengthAt = aStream.Position();
        WriteInt32(aStream, 0);
        layers.SaveCompleteToStream(aStream);
        SaveComponentFlagsRecord(glyph, aStream);
        const int64_t end = aStream.Position();
        aStream.SetPosition(lengthAt);
        // The length counts only the bytes after its own field: with lengthAt 100 and end 304 it
        // is 304 - 100 - 4 = 200.
        WriteInt32(aStream, end - lengthAt - 4);
        aStream.SetPosition(end);
        // Noted after the record is complete and before the layers change. The handler below can
        // therefore reload every glyph listed here, and one whose saving raised is not listed
        // because it was not yet altered.
        dependants.emplace_back(&glyph, lengthAt + 4);
        ++count;
        layers.DecomposedComponentsMarkedForDeletion();
        DecomposeDecorationsOfDeletedGlyphs(layers);
        glyph.MarkChanged();
      }
    const int64_t end = aStream.Position();
    aStream.SetPosition(countAt);
    WriteInt32(aStream, count);
    aStream.SetPosition(end);

    // The references are picked out by the deletion mark, so they are saved while the marked
    // glyphs are still in the font.
    offsets[kReferences] = static_cast<int32_t>(aStream.Position() - base);
    font.SaveCharactersMarkedForDeletion(aStream);
    font.SaveOTLFMarkedForDeletion(aStream);
    font.SaveUVSMarkedForDeletion(aStream);
  } catch (...) {
    for (auto& [glyph, at] : dependants) {
      aStream.SetPosition(at);
      LoadDependantLayers(font, *glyph, aStream);
    }
    for (TGlyphContainer* glyph : marked)
      glyph->DoStateChange({}, {TGlyphContainerState::gsDeletePending, TGlyphContainerState::gsStoreDataForUndo});
    throw;
  }

  const int64_t end = aStream.Position();
  // The offsets are known only now, so they replace the zeros written at the start; the position
  // then returns to the end of the record.
  aStream.SetPosition(base);
  for (int32_t offset : offsets) WriteInt32(aStream, offset);
  aStream.SetPosition(end);
  font.PrepareForGlyphDeletion();
  font.DeleteMarkedGlyphs();
  selection.Clear();
  font.FontSettingsChanged();
}

void TActionFontDeleteGlyphs::UndoFont(TStream& aIn, TStream& aOut) {
  TFontContainer& font = *fFontContainer;
  const int64_t base = aIn.Position();
  std::array<int32_t, kBlockCount> offsets{};
  for (int32_t& offset : offsets) {
    offset = ReadInt32(aIn);
    if (offset < kHeaderSize || offset > aIn.Size() - base) RaiseUndoHistoryMisfit();
  }
  aIn.SetPosition(base + offsets[kSelection]);
  TSelectedGlyphList list;
  list.LoadFromStream(aIn);
  list.SaveToStream(aOut);
  // Inserted in ascending order, each glyph lands at its former index.
  for (int32_t n = 0; n < list.Count(); ++n)
    if (list.Items(n) < 0 || list.Items(n) > font.Count() + n) RaiseUndoHistoryMisfit();
  std::vector<TGlyphContainer*> restored;
  for (int32_t n = 0; n < list.Count(); ++n) restored.push_back(font.InsertGlyph(list.Items(n)));
  font.UpdateIndexes();

  TGlyphAnchors& anchors = font.FeatureSet().Anchors();
  aIn.SetPosition(base + offsets[kGlyphs]);
  for (TGlyphContainer* glyph : restored) {
    glyph->LoadGlyphFromStreamVL14(aIn, TGlyphContainer::kGlyphRecordVersion);
    glyph->Layers()->LoadAuxiliaryFromStream(aIn, kHelperLayerVersion, kProjectSectionVersion, font.FontMasters(),
                                             &anchors);
    glyph->LoadBackgroundAnchorsFromUndoStream(aIn);
    LoadComponentFlagsRecord(*glyph, aIn);
  }

  // Read after the insertions because the indexes date from before the deletion. With glyph 3
  // deleted, dependant 7 sits at 6 until glyph 3 returns.
  aIn.SetPosition(base + offsets[kDependants]);
  const int32_t n = ReadInt32(aIn);
  // An entry takes at least 8 bytes, its index and its length, so a count of 3 needs 24 bytes
  // left. The product is made in 64 bits so that a damaged count cannot overflow it.
  if (n < 0 || static_cast<int64_t>(n) * 8 > aIn.Remaining()) RaiseUndoHistoryMisfit();
  for (int32_t i = 0; i < n; ++i) {
    const int32_t index = ReadInt32(aIn);
    const int32_t length = ReadInt32(aIn);
    if (!font.ValidGlyphId(index) || length < 0 || length > aIn.Remaining()) RaiseUndoHistoryMisfit();
    const int64_t start = aIn.Position();
    LoadDependantLayers(font, *font.Items(index), aIn);
    // The next entry is found by the recorded length, not by where the loader stopped reading.
    aIn.SetPosition(start + length);
  }

  aIn.SetPosition(base + offsets[kReferences]);
  font.LoadChararactersUndo(aIn);
  font.LoadKerningPairsUndo(aIn);
  font.LoadUVSUndo(aIn);
  if (SelectedGlyphList()) SelectedGlyphList()->Assign(list);
  font.ForceSyncSelection();
  font.FontSettingsChanged();
}

void TActionFontDeleteGlyphs::RedoFont(TStream& aIn, TStream& aOut) {
  TSelectedGlyphList list;
  list.LoadFromStream(aIn);
  // Checked before PerformFont, which looks up its glyphs by these indexes without testing them.
  for (int32_t n = 0; n < list.Count(); ++n)
    if (!fFontContainer->ValidGlyphId(list.Items(n))) RaiseUndoHistoryMisfit();
  TSelectedGlyphList* selection = SelectedGlyphList();
  if (selection) {
    selection->Assign(list);
    PerformFont(aOut);
    return;
  }
  // PerformFont takes its glyphs from SelectedGlyphList(), so the local list is lent to it when
  // the action has none.
  SetSelectedGlyphList(&list);
  PerformFont(aOut);
  SetSelectedGlyphList(nullptr);
}

}  // namespace vc
