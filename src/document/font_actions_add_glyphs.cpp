// Adding glyphs and characters; destinations of pasted glyph data.

#include "document/font_actions_add_glyphs.h"

#include "document/font_actions_component_flags.h"

#include <algorithm>

#include "fontdata/font_stream_helpers.h"
#include "layout/otlf_glyphanchors.h"
#include "model/fontcontainer.h"
#include "model/selected_glyph_list.h"
#include "outline/glyph_layers.h"

namespace vc {

namespace {

// Every property of a glyph that its glyph-data record holds.
constexpr TGlyphPropertyFlags kAllGlyphProperties{
    TGlyphPropertyFlag::gpAllLayers,  TGlyphPropertyFlag::gpfName,        TGlyphPropertyFlag::gpNoteTagExport,
    TGlyphPropertyFlag::gpType,       TGlyphPropertyFlag::gpOutline,      TGlyphPropertyFlag::gpOutlineDecomposed,
    TGlyphPropertyFlag::gpBackground, TGlyphPropertyFlag::gpMetrics,      TGlyphPropertyFlag::gpExpressions,
    TGlyphPropertyFlag::gpAnchors,    TGlyphPropertyFlag::gpOutlineColor, TGlyphPropertyFlag::gpHelperLayers,
    TGlyphPropertyFlag::gpPathDecorations};
// RedoFont passes all four flags because the glyph it fills has just been inserted empty, so its
// metrics have to come from the record.
constexpr TMetricsPropertyFlags kRedoMetrics{TMetricsPropertyFlag::mpLSB, TMetricsPropertyFlag::mpAW,
                                             TMetricsPropertyFlag::mpTSB, TMetricsPropertyFlag::mpAH};

// A recorded count of int32 entries the rest of the record can hold.
int32_t ReadRecordedCount(TStream& aIn) {
  // The product is formed in 64 bits because a corrupt count could wrap in 32: 1073741824 * 4 is
  // 4294967296, which would become 0 and pass. Four bytes per entry is exact for the perform
  // record and only a lower bound for the undo record, whose entries also hold a length and data;
  // RedoFont therefore checks each length itself. The test also limits what UndoFont allocates for
  // its index list.
  const int32_t n = ReadInt32(aIn);
  if (n < 0 || static_cast<int64_t>(n) * 4 > aIn.Remaining()) RaiseUndoHistoryMisfit();
  return n;
}

}  // namespace

// ---- TActionFontAddGlyphs --------------------------------------------------

void TActionFontAddGlyphs::UndoFont(TStream& aIn, TStream& aOut) {
  TFontContainer& font = *fFontContainer;
  const int32_t n = ReadRecordedCount(aIn);
  // Every index is checked before a glyph is marked.
  std::vector<int32_t> indexes(static_cast<size_t>(n));
  // The indexes are read into a list first, so a misfit in the last one raises while the font and
  // aOut are still untouched.
  for (int32_t& index : indexes) {
    index = ReadInt32(aIn);
    if (!font.ValidGlyphId(index)) RaiseUndoHistoryMisfit();
  }
  WriteInt32(aOut, n);
  for (int32_t index : indexes) {
    TGlyphContainer& glyph = *font.Items(index);
    WriteInt32(aOut, index);
    // The byte count is not known until the glyph is written, so a zero holds its place and is
    // overwritten below.
    const int64_t lengthAt = aOut.Position();
    WriteInt32(aOut, 0);
    // Marking leaves the glyph in its place, so the indexes still to come in this loop keep naming
    // the right glyphs.
    glyph.MarkForDeletion();
    glyph.SaveGlyphDataToStream(aOut);
    glyph.Layers()->SaveCompleteToStream(aOut);
    SaveComponentFlagsRecord(glyph, aOut);
    // The count excludes its own four bytes: with lengthAt 100 and end 350 it is 246. The position
    // then goes back to the end, or the next entry would overwrite this one.
    const int64_t end = aOut.Position();
    aOut.SetPosition(lengthAt);
    WriteInt32(aOut, end - lengthAt - 4);
    aOut.SetPosition(end);
  }
  // All marked glyphs go in one call after the loop; deleting them one at a time would shift the
  // later indexes. The selection is emptied because it too holds indexes, which no longer fit.
  font.DeleteMarkedGlyphs();
  if (SelectedGlyphList()) SelectedGlyphList()->Clear();
}

// Works in three passes: check and locate each entry, insert the empty glyphs, then fill them. The
// recorded indexes are places in the finished font, which works because they ascend: a later
// insertion never pushes an earlier new glyph along.
void TActionFontAddGlyphs::RedoFont(TStream& aIn, TStream& aOut) {
  TFontContainer& font = *fFontContainer;
  TSelectedGlyphList* selection = SelectedGlyphList();
  const int32_t n = ReadRecordedCount(aIn);
  // Every glyph is in place before any is read: a component or colour
  // layer names its glyph by an index that counts the later ones too.
  struct TEntry {
    int32_t Index;
    int64_t Start, End;
  };
  std::vector<TEntry> entries;
  // Tracks the size the font will have when each entry is inserted. With 10 glyphs, the indexes 10
  // and 11 are both accepted, since the second is inserted into a font of 11.
  int32_t count = font.Count();
  for (int32_t i = 0; i < n; ++i) {
    const int32_t index = ReadInt32(aIn);
    const int32_t length = ReadInt32(aIn);
    if (index < 0 || index > count || length < 0 || length > aIn.Remaining()) RaiseUndoHistoryMisfit();
    // Start and End are kept so that the data, skipped for now, can be read once every glyph
    // exists.
    entries.push_back({index, aIn.Position(), aIn.Position() + length});
    aIn.Seek(length, TSeekOrigin::soCurrent);
    ++count;
  }
  if (selection) selection->Clear();
  WriteInt32(aOut, n);
  for (const TEntry& entry : entries) {
    WriteInt32(aOut, entry.Index);
    font.InsertGlyph(entry.Index);
  }
  // The inserts have shifted other glyphs, so the indexes are renewed before loading resolves any
  // glyph by index.
  font.UpdateIndexes();
  TGlyphAnchors& anchors = font.FeatureSet().Anchors();
  for (const TEntry& entry : entries) {
    TGlyphContainer& glyph = *font.Items(entry.Index);
    // The three loads must follow the order in which UndoFont saved the parts, as nothing in the
    // stream separates them. Ending anywhere but at End means the record does not fit.
    aIn.SetPosition(entry.Start);
    glyph.LoadGlyphDataFromStream(aIn, kAllGlyphProperties, kRedoMetrics, TCharacterPropertyFlag::cpfKeep);
    glyph.Layers()->LoadCompleteFromStream(aIn, font.FontMasters(), &anchors);
    LoadComponentFlagsRecord(glyph, aIn);
    if (aIn.Position() != entry.End) RaiseUndoHistoryMisfit();
    if (selection) selection->SetSelected(entry.Index, true);
  }
  aIn.SetPosition(entries.empty() ? aIn.Position() : entries.back().End);
}

// Copies the indexes because the perform methods clear or replace the selection while they work.
// Without a selection list aKept stays empty.
void TActionFontAddGlyphs::SaveSelection(TIntegerList& aKept) const {
  if (!SelectedGlyphList()) return;
  for (int32_t n = 0; n < SelectedGlyphList()->Count(); ++n) aKept.Add(SelectedGlyphList()->Items(n));
}

// Works by pointer, not by index, because the failure may have come before the indexes were
// updated. With the new glyphs gone, the indexes in aKept fit the font again.
void TActionFontAddGlyphs::RemoveCreated(const std::vector<TGlyphContainer*>& aCreated, const TIntegerList& aKept) {
  if (!aCreated.empty()) {
    for (TGlyphContainer* glyph : aCreated) glyph->MarkForDeletion();
    fFontContainer->DeleteMarkedGlyphs();
    fFontContainer->MoveGlyphsMarkedForDeletion();
    fFontContainer->UpdateIndexes();
  }
  // Also runs when nothing was created, since a perform may have cleared the selection before it
  // failed.
  if (TSelectedGlyphList* selection = SelectedGlyphList()) {
    selection->Clear();
    selection->Include(aKept.Items());
  }
}

// ---- the three users -------------------------------------------------------

void TActionFontAddCharacters::PerformFont(TStream& aStream) {
  CreateGuarded([&](std::vector<TGlyphContainer*>& aCreated) {
    TSelectedGlyphList* selection = SelectedGlyphList();
    if (selection) selection->Clear();
    // Without a list the record still gets a count of 0, which undo and redo read as nothing to
    // do.
    const int32_t n = fCodePoints ? fCodePoints->Count() : 0;
    WriteInt32(aStream, n);
    for (int32_t i = 0; i < n; ++i) {
      TGlyphContainer* glyph = fFontContainer->AddCharacterEx((*fCodePoints)[i]);
      // The glyph is noted before anything else can raise, so that RemoveCreated finds it. Its
      // index is taken from the count because the character is added at the end: in a font of 200,
      // three code points give 200, 201 and 202.
      aCreated.push_back(glyph);
      const int32_t index = fFontContainer->Count() - 1;
      WriteInt32(aStream, index);
      if (selection) selection->SetSelected(index, true);
    }
  });
}

void TActionFontGlyphNew::PerformFont(TStream& aStream) {
  CreateGuarded([&](std::vector<TGlyphContainer*>& aCreated) {
    TFontContainer& font = *fFontContainer;
    TSelectedGlyphList* selection = SelectedGlyphList();
    const int32_t count = std::max(fCount, 0);
    std::vector<int32_t> starts;
    switch (fInsertGlyphTarget) {
      case TInsertGlyphTarget::igtFirst: starts.push_back(0); break;
      case TInsertGlyphTarget::igtLast: starts.push_back(font.Count()); break;
      case TInsertGlyphTarget::igtBefore:
      case TInsertGlyphTarget::igtAfter: {
        const int32_t shift = fInsertGlyphTarget == TInsertGlyphTarget::igtAfter ? 1 : 0;
        const int32_t selected = selection ? selection->Count() : 0;
        // Each earlier run pushes the later selected glyphs up by count, hence i * count; this
        // needs the selection in ascending order. With 2 and 5 selected and count 2, igtBefore
        // starts runs at 2 and 7, igtAfter at 3 and 8.
        for (int32_t i = 0; i < selected; ++i) starts.push_back(selection->Items(i) + shift + i * count);
        break;
      }
    }
    WriteInt32(aStream, count * static_cast<int32_t>(starts.size()));
    // The new selection is collected apart and assigned only after all inserts and the index
    // update.
    TSelectedGlyphList created;
    for (int32_t start : starts)
      for (int32_t k = 0; k < count; ++k) {
        aCreated.push_back(font.InsertGlyphEx(start + k));
        WriteInt32(aStream, start + k);
        created.SetSelected(start + k, true);
      }
    font.UpdateIndexes();
    if (selection) selection->Assign(created);
  });
}

bool TActionFontFormulaNew::Perform() {
  // A start equal to the glyph count is allowed and appends. Each formula adds one glyph, so
  // StartIndex + i stays within the growing font.
  return fStartIndex >= 0 && fStartIndex <= fFontContainer->Count();
}

void TActionFontFormulaNew::PerformFont(TStream& aStream) {
  CreateGuarded([&](std::vector<TGlyphContainer*>& aCreated) {
    TSelectedGlyphList* selection = SelectedGlyphList();
    if (selection) selection->Clear();
    const int32_t n = fFormulas ? static_cast<int32_t>(fFormulas->size()) : 0;
    WriteInt32(aStream, n);
    for (int32_t i = 0; i < n; ++i) {
      const int32_t index = fStartIndex + i;
      // The glyph is noted before the index update and the write, so an error in either still
      // removes it.
      aCreated.push_back(fFontContainer->DoAddGlyphByDefinition((*fFormulas)[static_cast<size_t>(i)], index, true));
      fFontContainer->UpdateIndexes();
      WriteInt32(aStream, index);
      if (selection) selection->SetSelected(index, true);
    }
  });
}

void TActionGlyphCustomFormula::DoPerformGlyph(TGlyphContainer& aGlyph) {
  // GlyphIndex must be current, as it tells the call below which glyph to rebuild. The definition
  // form needs a name before the equals sign, so "a + acutecomb" is passed as "dummy=a +
  // acutecomb".
  fFontContainer->UpdateIndexes();
  fFontContainer->DoAddGlyphByDefinition("dummy=" + fFormula, aGlyph.GlyphIndex(), false);
  aGlyph.ClearColor();
}

// ---- paste destinations ----------------------------------------------------

std::vector<TGlyphContainer*> PasteDestinationGlyphs(TFontContainer& aFont, TSelectedGlyphList& aSelection,
                                                     TPasteDestination aDestination, const TStringList& aNames,
                                                     int32_t aGlyphCount) {
  std::vector<TGlyphContainer*> result;
  // Gives null for a source beyond the end of aNames, so the name list may be shorter than
  // aGlyphCount.
  auto byName = [&](int32_t i) -> TGlyphContainer* {
    if (i < 0 || static_cast<size_t>(i) >= aNames.size()) return nullptr;
    TGlyphContainer* glyph = nullptr;
    aFont.GlyphByName(aNames[static_cast<size_t>(i)], glyph);
    return glyph;
  };
  // The indexes are updated at once because the callers select the new glyph by its GlyphIndex.
  auto append = [&]() {
    TGlyphContainer* glyph = aFont.AddGlyph();
    aFont.UpdateIndexes();
    return glyph;
  };
  switch (aDestination) {
    case TPasteDestination::pdSelection: {
      const int32_t selected = aSelection.Count();
      // A single source is repeated for every selected glyph, so the result can be longer than
      // aGlyphCount: one source and four selected glyphs give four destinations.
      if (aGlyphCount == 1 && selected > 1) {
        for (int32_t n = 0; n < selected; ++n) result.push_back(aFont.Items(aSelection.Items(n)));
        break;
      }
      for (int32_t i = 0; i < aGlyphCount; ++i) {
        // Sources pair with the selected glyphs in turn. A single selected glyph is the start of a
        // run instead: with 40 selected, three sources go to 40, 41 and 42. The first index
        // outside the font ends the list, so three sources on two selected glyphs give two
        // destinations, and an empty selection gives none.
        int32_t index = -1;
        if (i < selected)
          index = aSelection.Items(i);
        else if (selected == 1)
          index = aSelection.Items(0) + i;
        if (!aFont.ValidGlyphId(index)) break;
        result.push_back(aFont.Items(index));
      }
      break;
    }
    case TPasteDestination::pdGlyphsSameName:
    case TPasteDestination::pdGlyphsSameNameAndNonMatching:
      for (int32_t i = 0; i < aGlyphCount; ++i) {
        TGlyphContainer* glyph = byName(i);
        if (!glyph && aDestination == TPasteDestination::pdGlyphsSameNameAndNonMatching) glyph = append();
        if (glyph) aSelection.SetSelected(glyph->GlyphIndex(), true);
        // A null is pushed too, so that entry i keeps belonging to source i.
        result.push_back(glyph);
      }
      break;
    case TPasteDestination::pdNewGlyphs:
    case TPasteDestination::pdNewGlyphsAndIgnoreMatching:
      for (int32_t i = 0; i < aGlyphCount; ++i) {
        TGlyphContainer* glyph = nullptr;
        // A source is looked up by name only for pdNewGlyphsAndIgnoreMatching; if the font has
        // that name, the entry stays null and the source is not pasted.
        if (aDestination == TPasteDestination::pdNewGlyphs || !byName(i)) glyph = append();
        if (glyph) aSelection.SetSelected(glyph->GlyphIndex(), true);
        result.push_back(glyph);
      }
      break;
  }
  return result;
}

}  // namespace vc
