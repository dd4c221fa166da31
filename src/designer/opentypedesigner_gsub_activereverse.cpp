/*
 * Edits the one context rule of a reverse chaining subtable through its backtrack, lookahead and
 * nested lookup lists. The edits change the rule's own lists in place, store the index to be
 * selected afterwards and flag the list boxes for rebuilding; changes to the set of nested lookups
 * also flag the reference counters. Selections are kept as stored indices, so backtrack positions
 * are turned round on their way to and from the page.
 */
#include "designer/opentypedesigner_gsub_activereverse.h"

#include "layout/lookups/otlf_gsub_reverse.h"
#include "layout/lookups/otlf_gsub_simple.h"
#include "layout/otlf_glyphclass.h"

namespace vc {

using RCC = TRevChainedContextDataChange;

TGSUBRevChainingContextLookupSub* TActiveGSUBReverseData::SubTable() const {
  return SubTableAs<TGSUBRevChainingContextLookupSub>();
}

TGlyphClassReferenceList& TActiveGSUBReverseData::BackTrack() const { return SubTable()->Rule().BackTrack(); }
TGlyphClassReferenceList& TActiveGSUBReverseData::LookAhead() const { return SubTable()->Rule().LookAhead(); }
TContextSubstTableList& TActiveGSUBReverseData::SubstTables() const { return SubTable()->Rule().SubstTables(); }

// Of three classes, stored index 0, the one nearest the input, is shown at position 2.
int32_t TActiveGSUBReverseData::SelectedBackTrackReversed() const {
  if (!SubTable() || BackTrack().Count() == 0) return -1;
  return ReverseBackTrackIndex(BackTrack().Count(), fSelectedBackTrack);
}

// The same reversal in the other direction: of three classes, shown position 0 is stored index 2.
// It depends on the current count, so the list must already have its final length when this is
// called.
void TActiveGSUBReverseData::SetSelectedBackTrackReversed(int32_t aIndex) {
  fSelectedBackTrack = ReverseBackTrackIndex(BackTrack().Count(), aIndex);
}

void TActiveGSUBReverseData::ClearChanges() {
  TActiveData::ClearChanges();
  fRequiredAdditionalUpdatesUI.Clear();
}

void TActiveGSUBReverseData::Init() {
  TActiveData::Init();
  Include(RCC::rccdcRebuildListBoxes);
  // Reset before the subtable test, so an unbound page ends with no selection instead of indices
  // from the former subtable.
  fSelectedBackTrack = fSelectedLookAhead = fSelectedSubstTable = -1;
  if (!SubTable()) return;
  if (BackTrack().Count() > 0) fSelectedBackTrack = 0;
  if (LookAhead().Count() > 0) fSelectedLookAhead = 0;
  if (SubstTables().Count() > 0) fSelectedSubstTable = 0;
}

void TActiveGSUBReverseData::AddBackTrack(TGlyphClass* aClass) {
  BackTrack().Insert(0, aClass);
  fSelectedBackTrack = 0;
  Include(RCC::rccdcRebuildListBoxes);
}

void TActiveGSUBReverseData::AddLookAhead(TGlyphClass* aClass) {
  // Lookahead is stored in reading order, so a new class goes to the end, farthest from the input,
  // where a backtrack class goes to the front.
  fSelectedLookAhead = LookAhead().Add(aClass);
  Include(RCC::rccdcRebuildListBoxes);
}

void TActiveGSUBReverseData::AddSubstTable(TAbstractFeatureSetLookup* aLookup) {
  auto* record = new TContextSubstTable(fLookupSub->FeatureSet());
  record->SetTable(aLookup);
  // A reverse chaining rule matches a single input glyph, so 0 is the only position a nested
  // lookup can apply to.
  record->SetSequence(0);
  fSelectedSubstTable = SubstTables().Add(record);
  Include(RCC::rccdcUpdateRefCounters);
  Include(RCC::rccdcRebuildListBoxes);
  Include(TCommonDataChange::cdcInvalidateTree);
}

void TActiveGSUBReverseData::DeleteBackTrack() {
  if (fSelectedBackTrack < 0) return;
  // The helper returns the index to select next; it is negative once the list is empty, and the
  // guard above then stops further deletes.
  fSelectedBackTrack = DeleteListEntry(BackTrack(), fSelectedBackTrack);
  Include(RCC::rccdcRebuildListBoxes);
  Include(TCommonDataChange::cdcInvalidateTree);
}

void TActiveGSUBReverseData::DeleteLookAhead() {
  if (fSelectedLookAhead < 0) return;
  fSelectedLookAhead = DeleteListEntry(LookAhead(), fSelectedLookAhead);
  Include(RCC::rccdcRebuildListBoxes);
  Include(TCommonDataChange::cdcInvalidateTree);
}

void TActiveGSUBReverseData::DeleteSubstTable() {
  if (fSelectedSubstTable < 0) return;
  fSelectedSubstTable = DeleteListEntry(SubstTables(), fSelectedSubstTable);
  Include(RCC::rccdcUpdateRefCounters);
  Include(RCC::rccdcRebuildListBoxes);
  Include(TCommonDataChange::cdcInvalidateTree);
}

// With three classes and stored index 0 selected, shown last, moving up gives stored index 1,
// shown in the middle.
void TActiveGSUBReverseData::MoveSelectedBacktrack(bool aUp) {
  // Up in reading order is towards the end of the stored list.
  fSelectedBackTrack = MoveListEntry(BackTrack(), fSelectedBackTrack, !aUp);
  Include(RCC::rccdcRebuildListBoxes);
}

// Works on the index passed in, not on the current selection; the moved entry becomes the selected
// one. Stored and shown order agree here, so the direction is passed on unchanged.
void TActiveGSUBReverseData::MoveLookahead(int32_t aIndex, bool aUp) {
  fSelectedLookAhead = MoveListEntry(LookAhead(), aIndex, aUp);
  Include(RCC::rccdcRebuildListBoxes);
}

void TActiveGSUBReverseData::MoveSubst(int32_t aIndex, bool aUp) {
  fSelectedSubstTable = MoveListEntry(SubstTables(), aIndex, aUp);
  Include(RCC::rccdcRebuildListBoxes);
}

// After a change to the list as a whole the old index may name another record or none, so the
// selection is dropped, not adjusted.
void TActiveGSUBReverseData::SubstTablesChanged() {
  fSelectedSubstTable = -1;
  Include(RCC::rccdcUpdateRefCounters);
  Include(RCC::rccdcRebuildListBoxes);
  Include(TCommonDataChange::cdcInvalidateTree);
}

std::string TActiveGSUBReverseData::SelectionToPreviewText() {
  TGSUBRevChainingContextLookupSub* sub = SubTable();
  if (!sub) return std::string();
  std::string text;
  const TGlyphClassReferenceList& back = BackTrack();
  // Walks from the farthest class to the nearest. Stored backtrack b, a with input n and lookahead
  // x gives "/a/b/n/x".
  for (int32_t i = back.Count() - 1; i >= 0; --i) text += PrimaryGlyphPreview(back[i]);
  const TContextSubstTableList& nested = SubstTables();
  // The input glyph is taken from the first item of the first nested lookup's first subtable. If
  // one of these steps fails, the text still holds the backtrack and lookahead glyphs, just
  // without an input between them.
  if (nested.Count() > 0 && nested[0]->Table() && nested[0]->Table()->GetLookupKind() == lkGSUBSingle &&
      nested[0]->Table()->SubTables().Count() > 0) {
    auto* single = dynamic_cast<TAbstractGSUBSimpleLookupSub*>(nested[0]->Table()->SubTables()[0]);
    if (single && single->Items().Count() > 0 && single->Items()[0]->Input().Count() > 0)
      text += PrimaryGlyphPreview(single->Items()[0]->Input()[0]);
  }
  for (const TGlyphClass* c : LookAhead()) text += PrimaryGlyphPreview(c);
  return text;
}

}  // namespace vc
