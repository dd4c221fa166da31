// Pasting glyphs from a glyph data stream.

#include "document/font_actions_paste.h"

#include <vector>

#include "document/font_actions_add_glyphs.h"
#include "document/font_actions_component_flags.h"
#include "fontdata/font_stream_helpers.h"
#include "layout/otlf_anchors.h"
#include "layout/otlf_featureset.h"
#include "layout/otlf_glyphanchors.h"
#include "model/fontcontainer.h"
#include "model/selected_glyph_list.h"
#include "outline/glyph_layers.h"
#include "variation/font_master.h"
#include "variation/font_masters.h"
#include "variation/variation_metrics.h"

namespace vc {

namespace {

// The helper-layer record as the project section of this version holds it.
constexpr int32_t kHelperLayerVersion = 21;
constexpr int32_t kProjectSectionVersion = 27;
// Count and six offsets.
constexpr int64_t kStreamHeaderSize = 28;
// The six int32 header offsets, 6 * 4 = 24 bytes. It has to grow with TBlock, since the blocks
// start right behind the header and a smaller offset is refused.
constexpr int64_t kDataHeaderSize = 24;

// The order of the offsets in the header, not of the blocks behind it: PerformFont, for one,
// writes the changed glyphs first and the added count last. A new order here would misread steps
// already recorded.
enum TBlock { kAdded, kChanged, kCharacters, kMasters, kClasses, kTags, kBlockCount };

// Raised from Prepare for unusable source data, before any glyph is touched. A step record that
// does not fit goes through RaiseUndoHistoryMisfit instead.
[[noreturn]] void Damaged(const std::string& aWhat) {
  throw EReadException("The pasted glyph data is damaged: " + aWhat + ".");
}

// The six header offsets of a step record starting at aBase: each 0 or a
// position after the header inside the record; all but the characters
// block present.
std::array<int32_t, kBlockCount> ReadDataHeader(TStream& aIn, int64_t aBase) {
  // The stream has to stand at aBase already, as the offsets are read from the current position.
  std::array<int32_t, kBlockCount> offsets{};
  for (int32_t& offset : offsets) offset = ReadInt32(aIn);
  const int64_t size = aIn.Size() - aBase;
  for (int b = 0; b < kBlockCount; ++b) {
    const int32_t offset = offsets[static_cast<size_t>(b)];
    // Zero means that the step took no code points. For another block a zero falls through to the
    // range check and is refused, being below 24.
    if (offset == 0 && b == kCharacters) continue;
    if (offset < kDataHeaderSize || offset > size) RaiseUndoHistoryMisfit();
  }
  return offsets;
}

// Called twice per step: first with zeros to reserve the space, then with the real offsets once
// the blocks are written. It returns to where the stream stood, which on the first call is aBase
// itself, so callers move past the header on their own.
void WriteDataHeader(TStream& aOut, int64_t aBase, const std::array<int32_t, kBlockCount>& aOffsets) {
  const int64_t end = aOut.Position();
  aOut.SetPosition(aBase);
  for (int32_t offset : aOffsets) WriteInt32(aOut, offset);
  aOut.SetPosition(end);
}

// Offsets count from the record's start, so the record can lie anywhere in a larger stream.
int32_t Here(TStream& aStream, int64_t aBase) { return static_cast<int32_t>(aStream.Position() - aBase); }

// A recorded count of at most aLimit.
int32_t ReadRecordedCount(TStream& aIn, int64_t aLimit) {
  // The limit is checked before a caller loops or allocates by the count. It is either what the
  // font holds or what the remaining bytes could hold at best.
  const int32_t n = ReadInt32(aIn);
  if (n < 0 || n > aLimit) RaiseUndoHistoryMisfit();
  return n;
}

// What a font holds that a paste may add to.
struct TFontCounts {
  // Taken before the paste; the later counts minus these give what was added. Undo then removes
  // that many from the end of each list, which holds as long as new entries are appended.
  int32_t Glyphs, Masters, Classes, Tags;
  explicit TFontCounts(TFontContainer& aFont)
      : Glyphs(aFont.Count()),
        Masters(aFont.FontMasters().Count()),
        Classes(aFont.FeatureSet().AnchorClasses().Count()),
        Tags(aFont.Tags().Count()) {}
};

// The glyph's version-14 record, anchors and helper layers.
void SaveGlyphState(TFontContainer& aFont, TGlyphContainer& aGlyph, TStream& aOut) {
  // The four parts follow each other without a marker written here, so LoadGlyphState must read
  // them in this very order. A part added to one function has to be added to the other.
  aGlyph.SaveGlyphToStreamVL14(aOut);
  aFont.FeatureSet().Anchors().SaveToUniversalStream(aOut, &aGlyph);
  aGlyph.Layers()->SaveAuxiliaryToStream(aOut);
  SaveComponentFlagsRecord(aGlyph, aOut);
}

// Reads what SaveGlyphState wrote. The anchors are loaded with scale 1 because the record is
// already in this font's units, unlike a paste, which applies fScale.
void LoadGlyphState(TFontContainer& aFont, TGlyphContainer& aGlyph, TStream& aIn) {
  aGlyph.LoadGlyphFromStreamVL14(aIn, TGlyphContainer::kGlyphRecordVersion);
  TGlyphAnchors& anchors = aFont.FeatureSet().Anchors();
  anchors.LoadFromUniversalStream(aIn, &aGlyph, 1);
  aGlyph.Layers()->LoadAuxiliaryFromStream(aIn, kHelperLayerVersion, kProjectSectionVersion, aFont.FontMasters(),
                                           &anchors);
  LoadComponentFlagsRecord(aGlyph, aIn);
}

// A changed-glyphs block from aIn into the font; the glyphs' current state
// goes to aOut when given, and they are selected into aSelection when given.
void SwapChangedGlyphs(TFontContainer& aFont, TStream& aIn, TStream* aOut, TSelectedGlyphList* aSelection) {
  // An entry takes at least its four index bytes, so with 40 bytes left a count above 10 is
  // refused.
  const int32_t n = ReadRecordedCount(aIn, aIn.Remaining() / 4);
  if (aOut) WriteInt32(*aOut, n);
  for (int32_t i = 0; i < n; ++i) {
    const int32_t index = ReadInt32(aIn);
    if (!aFont.ValidGlyphId(index)) RaiseUndoHistoryMisfit();
    TGlyphContainer& glyph = *aFont.Items(index);
    if (aOut) {
      WriteInt32(*aOut, index);
      // The current state has to be saved before the load below overwrites it. The block written
      // has the same layout as the one read, so the opposite replay can pass it to this function
      // again.
      SaveGlyphState(aFont, glyph, *aOut);
    }
    LoadGlyphState(aFont, glyph, aIn);
    if (aSelection) aSelection->SetSelected(index, true);
  }
}

// Marks the last aCount glyphs for deletion, writing each to aOut when given.
void MarkLastGlyphs(TFontContainer& aFont, int32_t aCount, TStream* aOut) {
  // Marking leaves the glyphs in place, so indexes stay usable until the caller runs
  // DeleteMarkedGlyphs. No index is written: redo appends the glyphs in the same order.
  if (aOut) WriteInt32(*aOut, aCount);
  // With 12 glyphs and aCount 3 this visits 9, 10 and 11.
  for (int32_t g = aFont.Count() - aCount; g < aFont.Count(); ++g) {
    TGlyphContainer& glyph = *aFont.Items(g);
    glyph.MarkForDeletion();
    if (aOut) SaveGlyphState(aFont, glyph, *aOut);
  }
}

// The masters are written in ascending order so that redo, adding them one by one, ends with the
// same order. They must be written before the loop below deletes them.
void RemoveLastMasters(TFontContainer& aFont, int32_t aCount, TStream* aOut) {
  TFontMasters& masters = aFont.FontMasters();
  if (aOut) {
    WriteInt32(*aOut, aCount);
    for (int32_t m = masters.Count() - aCount; m < masters.Count(); ++m) masters[m].SaveToProjectStream(*aOut);
  }
  // The last index is taken afresh on each pass as the list shrinks: of 5 masters with aCount 2,
  // number 4 goes first, then 3.
  for (int32_t k = 0; k < aCount; ++k) aFont.DeleteMaster(masters.Count() - 1);
}

// A class is recorded by its name alone, from which redo creates it again.
void RemoveLastAnchorClasses(TFontContainer& aFont, int32_t aCount, TStream* aOut) {
  TAnchorClassList& classes = aFont.FeatureSet().AnchorClasses();
  if (aOut) {
    WriteInt32(*aOut, aCount);
    for (int32_t c = classes.Count() - aCount; c < classes.Count(); ++c) WriteUnicodeString(*aOut, classes.Items(c)->Name());
  }
  for (int32_t k = 0; k < aCount; ++k) classes.Remove(classes.Items(classes.Count() - 1));
}

void RemoveLastTags(TFontContainer& aFont, int32_t aCount, TStream* aOut) {
  TTagSettings& tags = aFont.Tags();
  if (aOut) {
    WriteInt32(*aOut, aCount);
    for (int32_t t = tags.Count() - aCount; t < tags.Count(); ++t) {
      WriteInt32(*aOut, static_cast<int32_t>(tags.Items(t).TagColor()));
      WriteUnicodeString(*aOut, tags.Items(t).TagDescription());
    }
  }
  // With nothing to remove, the list and its ids stay untouched.
  if (aCount == 0) return;
  // The list has no removal of its own: the kept entries are put back.
  TTagSettings kept;
  // Ensures that the list holds just the copied entries, whatever a new TTagSettings starts with.
  kept.Clear();
  for (int32_t t = 0; t < tags.Count() - aCount; ++t) {
    TTagEntry& entry = kept.AddTag();
    entry.SetTagColor(tags.Items(t).TagColor());
    entry.SetTagDescription(tags.Items(t).TagDescription());
  }
  tags.Assign(kept);
  tags.RebuildIds();
}

}  // namespace

// ---- Prepare ----------------------------------------------------------------

void TActionFontGlyphsFromStream::SeekSource(int32_t aOffset) { fStreamGlyphData->SetPosition(fOffsetStart + aOffset); }

void TActionFontGlyphsFromStream::Prepare() {
  if (!fStreamGlyphData) Damaged("there is no glyph data");
  TStream& s = *fStreamGlyphData;
  // S is the stream's current position, not its beginning; the size below is therefore what
  // remains from S on.
  fOffsetStart = s.Position();
  const int64_t size = s.Size() - fOffsetStart;
  if (size < kStreamHeaderSize) Damaged("the header is cut short");
  const int32_t count = ReadInt32(s);
  int32_t offsets[6];
  for (int32_t& offset : offsets) offset = ReadInt32(s);
  // Each source glyph takes at least one int32 in every list.
  if (count < 0 || static_cast<int64_t>(count) * 4 > size - kStreamHeaderSize) Damaged("the glyph count does not fit");
  // An offset may point neither into the 28 header bytes nor at or past the end of the data.
  auto inside = [&](int64_t aOffset) { return aOffset >= kStreamHeaderSize && aOffset < size; };

  TStringList names;
  if (!inside(offsets[0])) Damaged("the names list lies outside the stream");
  SeekSource(offsets[0]);
  LoadStringsFromStream(names, s);
  if (static_cast<int64_t>(names.size()) != count) Damaged("the names list does not hold one name per glyph");

  // The lists are read into locals, so a failed check leaves the names and offset lists of an
  // earlier Prepare as they were.
  TIntegerList lists[5];
  static const char* const kListNames[5] = {"glyph", "instance", "layer", "anchor", "helper-layer"};
  for (int l = 0; l < 5; ++l) {
    const int32_t listOffset = offsets[l + 1];
    // The helper-layer list is optional. Left empty, it has a count of 0, and LoadTargetGlyph
    // skips helper layers by that count.
    if (l == 4 && listOffset <= 0) continue;
    const std::string what = std::string("the ") + kListNames[l] + " offsets";
    if (!inside(listOffset)) Damaged(what + " lie outside the stream");
    SeekSource(listOffset);
    lists[l].LoadFromStream(s);
    if (lists[l].Count() != count) Damaged(what + " do not list one entry per glyph");
    // The entries are checked as well as the list's own offset, because the loaders later seek to
    // them without a further check.
    for (int32_t i = 0; i < lists[l].Count(); ++i)
      if (!inside(lists[l][i])) Damaged(what + " point outside the stream");
  }

  // All checked: take the header over.
  fGlyphCount = count;
  fGlyphNames = std::move(names);
  fOffsetGlyphs.Assign(lists[0]);
  fOffsetInstances.Assign(lists[1]);
  fOffsetLayers.Assign(lists[2]);
  fOffsetAnchors.Assign(lists[3]);
  fOffsetHelperLayers.Assign(lists[4]);
  // Back to S, so that another Prepare on this stream would find the header again.
  SeekSource(0);

  // Without a selection there are no targets to settle here; PasteGlyphs then works with an empty
  // one of its own.
  TSelectedGlyphList* selection = SelectedGlyphList();
  if (!selection) return;
  // PerformFont records for undo the glyphs that are selected when it starts. Existing glyphs that
  // the paste overwrites therefore have to be in the selection by the end of this switch.
  switch (fPasteDestination) {
    case TPasteDestination::pdSelection: FitSelectionToGlyphCount(); break;
    case TPasteDestination::pdGlyphsSameName:
    case TPasteDestination::pdGlyphsSameNameAndNonMatching: SelectGlyphsByName(); break;
    default: selection->Clear(); break;
  }
  fFontContainer->ForceSyncSelection();

  TBaseLayer* active = SelectedLayerInstance() ? SelectedLayerInstance()->Layer() : nullptr;
  for (int32_t n = 0; n < selection->Count(); ++n) {
    TGlyphContainer* glyph = fFontContainer->Items(selection->Items(n));
    if (!glyph) continue;
    TGlyphLayers& layers = *glyph->Layers();
    // All layers takes precedence over the active layer. In the first case layers of a kind other
    // than master are passed over; in the second, nothing is marked unless the active layer
    // belongs to a master.
    if (fGlyphPropertyFlags.Contains(TGlyphPropertyFlag::gpAllLayers)) {
      for (int32_t i = 0; i < layers.Count(); ++i)
        if (layers[i]->LayerKind() == TGlyphLayerKind::glkMaster) MarkRemoveHinting(*layers[i]);
    } else if (fGlyphPropertyFlags.Contains(TGlyphPropertyFlag::gpActiveLayer) && active && active->IsMaster()) {
      if (TGlyphLayerMaster* layer = layers.FindByMaster(active->AsMaster())) MarkRemoveHinting(*layer);
    }
  }
}

// Matches sources to selected glyphs by position. With 3 sources and 5 selected, the last 2 are
// deselected; with 5 sources and 3 selected, fGlyphCount becomes 3 and the last 2 sources are not
// used. An empty selection stays empty.
void TActionFontGlyphsFromStream::FitSelectionToGlyphCount() {
  TSelectedGlyphList& selection = *SelectedGlyphList();
  // One source goes into all selected glyphs, so the selection is kept whole. The trimming below
  // cannot bring fGlyphCount down to 1 by itself, as it needs at least two selected glyphs.
  if (fGlyphCount == 1) return;
  if (selection.Count() > 1) {
    if (selection.Count() > fGlyphCount) selection.DeleteLast(selection.Count() - fGlyphCount);
    if (selection.Count() < fGlyphCount) fGlyphCount = selection.Count();
  } else if (selection.Count() == 1) {
    const int32_t first = selection.Items(0);
    // A single selected glyph marks the start of a run: with glyph 7 and 4 sources, 7 to 10 are
    // selected. The run stops early at the end of the font.
    for (int32_t i = 1; i < fGlyphCount && fFontContainer->ValidGlyphId(first + i); ++i)
      selection.SetSelected(first + i, true);
  }
}

void TActionFontGlyphsFromStream::SelectGlyphsByName() {
  TSelectedGlyphList& selection = *SelectedGlyphList();
  selection.Clear();
  // Brings the indexes up to date before the lookup by name. A source name the font does not have
  // adds nothing to the selection.
  fFontContainer->UpdateIndexes();
  for (const std::string& name : fGlyphNames) {
    TGlyphContainer* glyph = nullptr;
    if (fFontContainer->GlyphByName(name, glyph)) selection.SetSelected(glyph->GlyphIndex(), true);
  }
}

// ---- PerformFont --------------------------------------------------------------

void TActionFontGlyphsFromStream::LoadTargetGlyphName(int32_t aIndex, TGlyphContainer& aGlyph) {
  // A single source serves all targets; otherwise target and source share the index. A target
  // beyond the offset list is left as it is.
  const int32_t j = fGlyphCount == 1 ? 0 : aIndex;
  if (j >= fOffsetGlyphs.Count()) return;
  SeekSource(fOffsetGlyphs[j]);
  aGlyph.LoadGlyphDataFromStream(*fStreamGlyphData, {TGlyphPropertyFlag::gpfName}, {}, TCharacterPropertyFlag::cpfNone);
}

void TActionFontGlyphsFromStream::LoadTargetGlyph(int32_t aIndex, TGlyphContainer& aGlyph) {
  const int32_t j = fGlyphCount == 1 ? 0 : aIndex;
  if (j >= fOffsetGlyphs.Count()) return;
  TStream& s = *fStreamGlyphData;
  TFontContainer& font = *fFontContainer;
  TGlyphAnchors& anchors = font.FeatureSet().Anchors();
  // The parts of a source glyph lie at separate offsets, so there is a seek before each load and
  // no loader depends on where the previous one stopped.
  SeekSource(fOffsetGlyphs[j]);
  aGlyph.LoadGlyphDataFromStream(s, fGlyphPropertyFlags, fMetricsPropertyFlags, fCharacterPropertyFlag);
  if (fGlyphPropertyFlags.Contains(TGlyphPropertyFlag::gpAllLayers)) {
    SeekSource(fOffsetLayers[j]);
    aGlyph.Layers()->LoadFromUniversalStream(s, font.FontMasters(), fSameFont, fScale, fGlyphPropertyFlags,
                                             fMetricsPropertyFlags);
    if (fGlyphPropertyFlags.Contains(TGlyphPropertyFlag::gpAnchors)) {
      SeekSource(fOffsetAnchors[j]);
      anchors.LoadFromUniversalStream(s, &aGlyph, fScale);
    }
  } else if (fGlyphPropertyFlags.Contains(TGlyphPropertyFlag::gpActiveLayer)) {
    // If no layer is active, or the active one is not a master's, the glyph gets its glyph data
    // but no outline instance.
    TBaseLayer* active = SelectedLayerInstance() ? SelectedLayerInstance()->Layer() : nullptr;
    if (active && active->IsMaster()) {
      SeekSource(fOffsetInstances[j]);
      aGlyph.LoadInstanceFromUniversalStream(s, active->AsMaster(), fSameFont, fScale, fGlyphPropertyFlags,
                                             fMetricsPropertyFlags);
    }
  }
  if (fGlyphPropertyFlags.Contains(TGlyphPropertyFlag::gpHelperLayers) && j < fOffsetHelperLayers.Count()) {
    SeekSource(fOffsetHelperLayers[j]);
    aGlyph.Layers()->LoadAuxiliaryFromUniversalStream(s, kHelperLayerVersion, kProjectSectionVersion, fScale,
                                                      font.FontMasters(), &anchors);
  }
}

void TActionFontGlyphsFromStream::PasteGlyphs() {
  // Stands in when the action has no selection, so that the destination lookup still has a list to
  // work on.
  TSelectedGlyphList scratch;
  TSelectedGlyphList& selection = SelectedGlyphList() ? *SelectedGlyphList() : scratch;
  const std::vector<TGlyphContainer*> targets =
      PasteDestinationGlyphs(*fFontContainer, selection, fPasteDestination, fGlyphNames, fGlyphCount);
  // Names go into all targets in a pass of their own, so the names of later targets are already in
  // place while an earlier glyph loads its layers. Null targets are skipped but keep their
  // position, which is what ties a target to its source.
  if (fGlyphPropertyFlags.Contains(TGlyphPropertyFlag::gpfName))
    for (size_t i = 0; i < targets.size(); ++i)
      if (targets[i]) LoadTargetGlyphName(static_cast<int32_t>(i), *targets[i]);
  for (size_t i = 0; i < targets.size(); ++i)
    if (targets[i]) LoadTargetGlyph(static_cast<int32_t>(i), *targets[i]);
}

void TActionFontGlyphsFromStream::PerformFont(TStream& aStream) {
  TFontContainer& font = *fFontContainer;
  const int64_t base = aStream.Position();
  // Zeros hold the header's place until the offsets are known at the end of the step. If the paste
  // fails they remain, and ReadDataHeader would refuse such a record.
  std::array<int32_t, kBlockCount> offsets{};
  WriteDataHeader(aStream, base, offsets);
  aStream.SetPosition(base + kDataHeaderSize);
  const TFontCounts before(font);
  // A copy, because the paste may change the selection. It determines which glyphs are recorded
  // and is put back if the paste fails.
  TSelectedGlyphList kept;
  if (SelectedGlyphList()) kept.Assign(*SelectedGlyphList());

  // Must be complete before PasteGlyphs runs: it is the state that undo restores and also the one
  // the handler below falls back on.
  offsets[kChanged] = Here(aStream, base);
  WriteInt32(aStream, kept.Count());
  for (int32_t n = 0; n < kept.Count(); ++n) {
    WriteInt32(aStream, kept.Items(n));
    SaveGlyphState(font, *font.Items(kept.Items(n)), aStream);
  }
  if (fCharacterPropertyFlag != TCharacterPropertyFlag::cpfNone) {
    offsets[kCharacters] = Here(aStream, base);
    font.SaveCharactersToStream(aStream);
  }
  // The counts of the added items go here after a successful paste; a failed one leaves the stream
  // at this position.
  const int64_t end = aStream.Position();

  try {
    PasteGlyphs();
  } catch (const std::exception& error) {
    // Everything goes back as it was before the paste.
    aStream.SetPosition(base + offsets[kChanged]);
    SwapChangedGlyphs(font, aStream, nullptr, nullptr);
    // Whatever was added before the failure is the current count minus the one before: 103 glyphs
    // against 100 marks the last 3. The masters, classes and tags below work the same way.
    MarkLastGlyphs(font, font.Count() - before.Glyphs, nullptr);
    if (offsets[kCharacters]) {
      aStream.SetPosition(base + offsets[kCharacters]);
      font.LoadChararactersFromStream(aStream);
    }
    RemoveLastMasters(font, font.FontMasters().Count() - before.Masters, nullptr);
    RemoveLastAnchorClasses(font, font.FeatureSet().AnchorClasses().Count() - before.Classes, nullptr);
    RemoveLastTags(font, font.Tags().Count() - before.Tags, nullptr);
    font.PrepareForGlyphDeletion();
    font.DeleteMarkedGlyphs();
    font.MoveGlyphsMarkedForDeletion();
    font.UpdateIndexes();
    if (SelectedGlyphList()) SelectedGlyphList()->Assign(kept);
    aStream.SetPosition(end);
    // A read error passes on unchanged; another standard exception is wrapped, keeping its text,
    // so callers have one type to handle.
    if (dynamic_cast<const EReadException*>(&error)) throw;
    throw EReadException(std::string("The pasted glyph data could not be read: ") + error.what());
  }

  // Counts are enough here, since the added items are now in the font. Undo writes them out in
  // full when it removes them.
  offsets[kMasters] = Here(aStream, base);
  WriteInt32(aStream, font.FontMasters().Count() - before.Masters);
  offsets[kClasses] = Here(aStream, base);
  WriteInt32(aStream, font.FeatureSet().AnchorClasses().Count() - before.Classes);
  offsets[kTags] = Here(aStream, base);
  WriteInt32(aStream, font.Tags().Count() - before.Tags);
  offsets[kAdded] = Here(aStream, base);
  WriteInt32(aStream, font.Count() - before.Glyphs);
  // The second write fills in the real offsets. The characters entry is still 0 if no code points
  // were taken.
  WriteDataHeader(aStream, base, offsets);
  font.ForceSyncSelection();
  font.MastersChanged();
}

// ---- replays -------------------------------------------------------------------

void TActionFontGlyphsFromStream::UndoFont(TStream& aIn, TStream& aOut) {
  TFontContainer& font = *fFontContainer;
  TSelectedGlyphList* selection = SelectedGlyphList();
  // Emptied first, then filled with the changed glyphs as they are restored.
  if (selection) selection->Clear();
  const int64_t inBase = aIn.Position();
  const std::array<int32_t, kBlockCount> in = ReadDataHeader(aIn, inBase);
  const int64_t outBase = aOut.Position();
  std::array<int32_t, kBlockCount> out{};
  WriteDataHeader(aOut, outBase, out);
  aOut.SetPosition(outBase + kDataHeaderSize);

  // The removed counts are checked before anything changes.
  aIn.SetPosition(inBase + in[kAdded]);
  const int32_t glyphs = ReadRecordedCount(aIn, font.Count());
  aIn.SetPosition(inBase + in[kMasters]);
  // One less than the current count, so that at least one master stays: with 3 masters, a recorded
  // 3 is refused.
  const int32_t masters = ReadRecordedCount(aIn, font.FontMasters().Count() - 1);
  aIn.SetPosition(inBase + in[kClasses]);
  const int32_t classes = ReadRecordedCount(aIn, font.FeatureSet().AnchorClasses().Count());
  aIn.SetPosition(inBase + in[kTags]);
  const int32_t tags = ReadRecordedCount(aIn, font.Tags().Count());

  // Both glyph blocks are written while the pasted masters, classes and tags still exist, so they
  // hold the glyphs as they stood after the paste. RedoFont relies on this and adds those items
  // back before it loads a glyph.
  out[kChanged] = Here(aOut, outBase);
  aIn.SetPosition(inBase + in[kChanged]);
  SwapChangedGlyphs(font, aIn, &aOut, selection);
  out[kAdded] = Here(aOut, outBase);
  MarkLastGlyphs(font, glyphs, &aOut);
  if (in[kCharacters]) {
    out[kCharacters] = Here(aOut, outBase);
    // The present map is saved for redo before the recorded one replaces it.
    font.SaveCharactersToStream(aOut);
    aIn.SetPosition(inBase + in[kCharacters]);
    font.LoadChararactersFromStream(aIn);
  }
  out[kMasters] = Here(aOut, outBase);
  RemoveLastMasters(font, masters, &aOut);
  out[kClasses] = Here(aOut, outBase);
  RemoveLastAnchorClasses(font, classes, &aOut);
  out[kTags] = Here(aOut, outBase);
  RemoveLastTags(font, tags, &aOut);
  WriteDataHeader(aOut, outBase, out);
  // The marked glyphs are removed last, when their states and the character map are already in
  // aOut.
  font.PrepareForGlyphDeletion();
  font.DeleteMarkedGlyphs();
  font.ForceSyncSelection();
  font.MastersChanged();
}

void TActionFontGlyphsFromStream::RedoFont(TStream& aIn, TStream& aOut) {
  TFontContainer& font = *fFontContainer;
  TSelectedGlyphList* selection = SelectedGlyphList();
  if (selection) selection->Clear();
  const int64_t inBase = aIn.Position();
  const std::array<int32_t, kBlockCount> in = ReadDataHeader(aIn, inBase);
  const int64_t outBase = aOut.Position();
  std::array<int32_t, kBlockCount> out{};
  WriteDataHeader(aOut, outBase, out);
  aOut.SetPosition(outBase + kDataHeaderSize);

  // The blocks are taken by their offsets, not in the order undo wrote them. Masters, classes and
  // tags come first because the glyph records loaded further down were saved with them present.
  aIn.SetPosition(inBase + in[kMasters]);
  const int32_t masters = ReadRecordedCount(aIn, aIn.Remaining());
  out[kMasters] = Here(aOut, outBase);
  // Like PerformFont, redo records just the counts of added items, so the next undo reads the same
  // form after either of them.
  WriteInt32(aOut, masters);
  for (int32_t m = 0; m < masters; ++m) {
    TFontMaster* master = font.FontMasters().AddMaster();
    master->LoadFromProjectStream(aIn, TFontMaster::kProjectVersion);
  }

  aIn.SetPosition(inBase + in[kClasses]);
  // The limit allows four bytes per class name, so 20 remaining bytes admit at most 5 classes.
  const int32_t classes = ReadRecordedCount(aIn, aIn.Remaining() / 4);
  out[kClasses] = Here(aOut, outBase);
  WriteInt32(aOut, classes);
  for (int32_t c = 0; c < classes; ++c) font.FeatureSet().AnchorClasses().CreateClass(ReadUnicodeString(aIn));

  aIn.SetPosition(inBase + in[kTags]);
  // The limit allows eight bytes per tag, four for the colour and four for its text.
  const int32_t tags = ReadRecordedCount(aIn, aIn.Remaining() / 8);
  out[kTags] = Here(aOut, outBase);
  WriteInt32(aOut, tags);
  for (int32_t t = 0; t < tags; ++t) {
    TTagEntry& entry = font.Tags().AddTag();
    entry.SetTagColor(static_cast<TAlphaColor>(ReadInt32(aIn)));
    entry.SetTagDescription(ReadUnicodeString(aIn));
  }
  // Once for the whole batch, after the last tag has its colour and text.
  if (tags > 0) font.Tags().RebuildIds();

  aIn.SetPosition(inBase + in[kAdded]);
  const int32_t glyphs = ReadRecordedCount(aIn, aIn.Remaining());
  out[kAdded] = Here(aOut, outBase);
  WriteInt32(aOut, glyphs);
  const int32_t first = font.Count();
  // All glyphs are created and indexed before the first is loaded, so a record that refers to a
  // later added glyph finds its place taken. With 100 glyphs in the font and 3 to add, they become
  // 100 to 102, the places undo removed them from.
  for (int32_t k = 0; k < glyphs; ++k) font.AddGlyph();
  font.UpdateIndexes();
  for (int32_t k = 0; k < glyphs; ++k) {
    LoadGlyphState(font, *font.Items(first + k), aIn);
    if (selection) selection->SetSelected(first + k, true);
  }

  // Swapped after the added glyphs are back, since a pasted state may refer to them. The states
  // from before the paste go to aOut for the next undo.
  out[kChanged] = Here(aOut, outBase);
  aIn.SetPosition(inBase + in[kChanged]);
  SwapChangedGlyphs(font, aIn, &aOut, selection);
  // The character map follows once all glyphs are in place, and so ends up exactly as recorded
  // whatever the glyph loading did to it.
  if (in[kCharacters]) {
    out[kCharacters] = Here(aOut, outBase);
    font.SaveCharactersToStream(aOut);
    aIn.SetPosition(inBase + in[kCharacters]);
    font.LoadChararactersFromStream(aIn);
  }
  WriteDataHeader(aOut, outBase, out);
  font.ForceSyncSelection();
  font.MastersChanged();
}

}  // namespace vc
